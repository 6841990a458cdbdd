#include "connection/ConnectionErrors.h"

#include "connection/CommandError.h"
#include "connection/SessionError.h"
#include "core/ErrorValue.h"

namespace tevra {

AppException::AppException(const QString &message)
    : std::runtime_error(QStringLiteral("Exception: %1").arg(message).toStdString()), m_message(message)
{
}

QString currentErrorText()
{
    // The session's and the command channel's own errors carry their text
    // as it was written (what() would stop at a NUL the target sent).
    try {
        throw;
    } catch (const SessionError &error) {
        return error.message();
    } catch (const CommandError &error) {
        return error.message();
    } catch (...) {
        return ErrorValue::fromCurrentException().text;
    }
}

} // namespace tevra
