#pragma once

#include <QString>

#include <memory>
#include <optional>

#include "connection/AppScreenshots.h"
#include "connection/FlutterToolDriver.h"
#include "connection/VmServiceSession.h"
#include "connection/WidgetInspector.h"
#include "core/FlutterSdkPath.h"
#include "core/LoggingEnabled.h"
#include "core/SettingsStore.h"
#include "core/SystemClock.h"
#include "core/TelemetryEnabled.h"
#include "logging/LogStore.h"
#include "runner/FailureScreenshots.h"
#include "runner/RunProgress.h"
#include "runner/ScreenshotFolder.h"
#include "runner/TestRunner.h"

namespace tevra::cli {

// What one command-line run is made of, built in this order and taken down
// in the reverse one (the runner first, before the screenshot taker and the
// session it uses). The preferences are the run's own: the app's are only
// read (--stored), and nothing a run records reaches them. Nothing is sent
// anywhere: a run has no telemetry. With a screenshot folder, each failed
// step leaves a PNG of the app in it.
struct RunnerParts {
    RunnerParts(const QString &preferencesFile, const std::optional<QString> &screenshotFolder)
        : settings(preferencesFile), failureScreenshots(screenshotTaker(screenshotFolder))
    {
    }

    SystemClock clock;
    SettingsStore settings;
    LoggingEnabled logging;
    TelemetryEnabled telemetry{settings};
    LogStore log{logging, telemetry};
    FlutterSdkPath sdkPath{settings};
    FlutterToolDriver tool{sdkPath, log, clock};
    VmServiceSession session{log};
    WidgetInspector inspector{session};
    AppScreenshots screenshots{session, inspector};
    // None without a screenshot folder.
    std::unique_ptr<FailureScreenshots> failureScreenshots;
    RunProgress progress;
    TestRunner runner{session, log, progress, clock, failureScreenshots.get()};

private:
    std::unique_ptr<FailureScreenshots> screenshotTaker(const std::optional<QString> &folder)
    {
        if (!folder)
            return nullptr;
        return std::make_unique<FailureScreenshots>(screenshots, ScreenshotFolder::single(*folder), log, clock);
    }
};

} // namespace tevra::cli
