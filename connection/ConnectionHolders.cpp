#include "connection/ConnectionHolders.h"

#include "core/AppContext.h"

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
    if (name == QLatin1String("auto"))
        return ConnectionType::auto_;
    if (name == QLatin1String("manual"))
        return ConnectionType::manual;
    return std::nullopt;
}

CurrentConnectionType::CurrentConnectionType(AppContext &) {}

void CurrentConnectionType::set(ConnectionType type)
{
    if (m_value == type)
        return;
    m_value = type;
    Q_EMIT changed();
}

IsManualConnection::IsManualConnection(AppContext &context)
{
    CurrentConnectionType &type = context.holder<CurrentConnectionType>();
    m_value = type.value() == ConnectionType::manual;
    connect(&type, &CurrentConnectionType::changed, this, [this, &type] {
        const bool manual = type.value() == ConnectionType::manual;
        if (manual == m_value)
            return;
        m_value = manual;
        Q_EMIT changed();
    });
}

ConnectReady::ConnectReady(AppContext &) {}

void ConnectReady::set(bool value)
{
    if (m_value == value)
        return;
    m_value = value;
    Q_EMIT changed();
}

VmServiceUrlField::VmServiceUrlField(AppContext &) {}

void VmServiceUrlField::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    Q_EMIT textChanged();
}

} // namespace tevra
