#pragma once

#include <QString>

namespace tevra {

// Prepares a raw report file in `reportsFolder` and installs handlers that
// fill it when the process dies: fatal signals (SIGSEGV, SIGBUS, SIGILL,
// SIGFPE, SIGABRT) and uncaught C++ exceptions (std::set_terminate). The
// handlers write with async-signal-safe calls only and then let the process
// die by the same signal, so its exit status stays true. The next start
// turns the raw report into a queued one (CrashReporter::collectRawReports).
// Call once, early, on the main thread. False when the file cannot be
// prepared or the platform has no such handlers; crashes then go unreported.
bool installFatalSignalHandler(const QString &reportsFolder, const QString &version, const QString &build);

// The raw reports' file name suffix.
inline constexpr char kRawReportSuffix[] = ".raw";

} // namespace tevra
