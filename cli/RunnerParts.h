#pragma once

#include <QString>

#include "connection/FlutterToolDriver.h"
#include "connection/VmServiceSession.h"
#include "core/Clock.h"
#include "core/SettingHolders.h"
#include "core/SettingsStore.h"
#include "logging/LogStore.h"
#include "runner/RunProgress.h"
#include "runner/TestRunner.h"

namespace tevra::cli {

// What one command-line run is made of, built in this order and taken down
// in the reverse one. The preferences are the run's own: the app's are only
// read (--stored), and nothing a run records reaches them. Nothing is sent
// anywhere: a run has no telemetry.
struct RunnerParts {
    explicit RunnerParts(const QString &preferencesFile) : settings(preferencesFile) {}

    SystemClock clock;
    SettingsStore settings;
    LoggingEnabled logging;
    TelemetryEnabled telemetry{settings};
    LogStore log{logging, telemetry};
    FlutterSdkPath sdkPath{settings};
    FlutterToolDriver tool{sdkPath, log, clock};
    VmServiceSession session{log};
    RunProgress progress;
    TestRunner runner{session, log, progress, clock};
};

} // namespace tevra::cli
