/*
 * Translates the current connectivity into what the indicator draws. Nothing is cached: label,
 * colour and both flags are read from the connectivity object on demand, and its one change signal
 * is passed on to refresh all four.
 */
#include "ui/shell/ConnectionIndicator.h"

#include "connection/ConnectivityStatus.h"
#include "ui/controls/QmlBackends.h"

namespace tevra {

QColor connectivityColor(ConnectivityStatus status)
{
    switch (status) {
    case ConnectivityStatus::none:
        return QColor(0x5D, 0x5D, 0x5D);
    case ConnectivityStatus::success:
        return QColor(0x7E, 0xBA, 0x00);
    case ConnectivityStatus::failure:
        return QColor(0xBB, 0x40, 0x40);
    case ConnectivityStatus::connecting:
        return QColor(0x41, 0x7D, 0xC4);
    }
    // Reached only by a value outside the four statuses, which gives an invalid colour. With no
    // default case, compilers can warn when a new status is left out above.
    return {};
}

ConnectionIndicator::ConnectionIndicator(CurrentConnectivity &connectivity) : m_connectivity(connectivity)
{
    connect(&connectivity, &CurrentConnectivity::changed, this, &ConnectionIndicator::changed);
}

ConnectionIndicator *ConnectionIndicator::create(QQmlEngine *engine, QJSEngine *)
{
    return providedBackend<ConnectionIndicator>(engine);
}

QString ConnectionIndicator::label() const
{
    return m_connectivity.label();
}

QColor ConnectionIndicator::color() const
{
    return connectivityColor(m_connectivity.value());
}

bool ConnectionIndicator::connected() const
{
    return m_connectivity.isConnected();
}

bool ConnectionIndicator::connecting() const
{
    return m_connectivity.isConnecting();
}

} // namespace tevra
