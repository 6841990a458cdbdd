/*
 * Holds the current connectivity, signals its changes and supplies its label and text forms.
 */
#include "connection/ConnectivityStatus.h"


namespace tevra {

QString connectivityLabel(ConnectivityStatus status)
{
    switch (status) {
    case ConnectivityStatus::none:
        return QStringLiteral("No connection");
    case ConnectivityStatus::success:
        return QStringLiteral("Connected");
    case ConnectivityStatus::failure:
        return QStringLiteral("Disconnected");
    case ConnectivityStatus::connecting:
        return QStringLiteral("Connecting...");
    }
    return {};
}

QString textForm(ConnectivityStatus status)
{
    // Indexed by the enumerator's value, so the order must follow the enum declaration.
    static const char *const names[] = {"none", "success", "failure", "connecting"};
    return QStringLiteral("ConnectivityStatus.") + QLatin1StringView(names[int(status)]);
}

void CurrentConnectivity::set(ConnectivityStatus status)
{
    // Setting the same value again emits nothing.
    if (m_value == status)
        return;
    m_value = status;
    Q_EMIT changed();
}

QString CurrentConnectivity::statusName() const
{
    // Takes the part after the dot: "ConnectivityStatus.failure" gives "failure".
    return textForm(m_value).section(QLatin1Char('.'), 1);
}

} // namespace tevra
