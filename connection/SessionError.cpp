/*
 * Gives the base class the text as UTF-8 for what().
 */
#include "connection/SessionError.h"

namespace tevra {

SessionError::SessionError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}

} // namespace tevra
