/*
 * Defines the one logging category that the telemetry sources share.
 */
#include "telemetry/TelemetryLog.h"

namespace tevra {

Q_LOGGING_CATEGORY(lcTelemetry, "tevra.telemetry")

} // namespace tevra
