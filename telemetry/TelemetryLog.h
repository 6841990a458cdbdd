#pragma once

#include <QLoggingCategory>

namespace tevra {

// Telemetry problems are worth a line in the console and nothing more: they
// must never reach the user or the code that asked for the event or report.
Q_DECLARE_LOGGING_CATEGORY(lcTelemetry)

} // namespace tevra
