/*
 * Keeps the text as UTF-8 for what() and unconverted for message().
 */
#include "connection/CommandError.h"

namespace tevra {

CommandError::CommandError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}

} // namespace tevra
