#pragma once

#include <QByteArray>
#include <QDateTime>

#include <optional>

#include "telemetry/CrashReport.h"

namespace tevra {

// The text a fatal-signal handler leaves behind, one "key: value" a line and
// then the backtrace:
//   tevra-crash 1
//   version: 1.0.0
//   build: 42
//   exception-type: std::runtime_error   (uncaught exceptions only)
//   exception-value: boom
//   signal: 11
//   code: 1
//   address: 0x0
//   time: 1717171717
//   backtrace:
//   ./TevraTests(+0x1234) [0x55d1c2a3b4c5]
namespace raw {
inline constexpr char kMagic[] = "tevra-crash 1";
inline constexpr char kVersion[] = "version";
inline constexpr char kBuild[] = "build";
inline constexpr char kExceptionType[] = "exception-type";
inline constexpr char kExceptionValue[] = "exception-value";
inline constexpr char kSignal[] = "signal";
inline constexpr char kCode[] = "code";
inline constexpr char kAddress[] = "address";
inline constexpr char kTime[] = "time";
inline constexpr char kBacktrace[] = "backtrace:";
} // namespace raw

// Nothing when the text is not a raw report. The event id, the bundle id and
// redaction are left to the caller; `fileTime` stands in for a missing time.
std::optional<CrashReport> crashReportFromRaw(const QByteArray &text, const QDateTime &fileTime);

} // namespace tevra
