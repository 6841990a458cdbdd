#include "connection/ConnectionErrors.h"

#include "core/ErrorValue.h"

namespace tevra {

AppException::AppException(const QString &message)
    : std::runtime_error(QStringLiteral("Exception: %1").arg(message).toStdString()), m_message(message)
{
}

QString currentErrorText()
{
    return ErrorValue::fromCurrentException().text;
}

} // namespace tevra
