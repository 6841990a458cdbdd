/*
 * Converts ConnectionType to its plain and prefixed text and back. The lookup matches the plain,
 * lower-case names exactly, so "manual" is found but "Manual" and "ConnectionType.manual" give
 * nullopt.
 */
#include "connection/ConnectionHolders.h"


namespace tevra {

QString connectionTypeName(ConnectionType type)
{
    return type == ConnectionType::auto_ ? QStringLiteral("auto") : QStringLiteral("manual");
}

QString textForm(ConnectionType type)
{
    return QStringLiteral("ConnectionType.") + connectionTypeName(type);
}

std::optional<ConnectionType> connectionTypeNamed(QStringView name)
{
    if (name == QLatin1StringView("auto"))
        return ConnectionType::auto_;
    if (name == QLatin1StringView("manual"))
        return ConnectionType::manual;
    return std::nullopt;
}

} // namespace tevra
