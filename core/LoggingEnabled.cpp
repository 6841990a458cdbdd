/*
 * Starts logging switched off and flips it through replace(), which signals the change.
 */
#include "core/LoggingEnabled.h"

namespace tevra {

LoggingEnabled::LoggingEnabled() : BoolSetting(false) {}

void LoggingEnabled::toggle()
{
    replace(!value());
}

} // namespace tevra
