#include "ui/shell/ConnectionIndicator.h"

#include "connection/ConnectivityStatus.h"
#include "core/AppContext.h"

namespace tevra {

ConnectionIndicator::ConnectionIndicator(AppContext &context)
    : ConnectionIndicator(context.holder<CurrentConnectivity>())
{
}

ConnectionIndicator::ConnectionIndicator(CurrentConnectivity &connectivity) : m_connectivity(connectivity)
{
    connect(&connectivity, &CurrentConnectivity::changed, this, &ConnectionIndicator::changed);
}

ConnectionIndicator *ConnectionIndicator::create(QQmlEngine *engine, QJSEngine *)
{
    return AppContext::singletonFor<ConnectionIndicator>(engine);
}

QString ConnectionIndicator::label() const
{
    return m_connectivity.label();
}

QColor ConnectionIndicator::color() const
{
    return m_connectivity.color();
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
