#pragma once

#include <QApplication>
#include <QByteArray>
#include <QQuickStyle>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

#include "app/AppRuntime.h"
#include "core/AppContext.h"

namespace tevra::bench {

// The program as `main` sets it up, on the real clock, with its preferences
// in a temporary home so that a run never touches the user's own. Create it
// after the QApplication.
struct ProgramRun {
    explicit ProgramRun(QApplication &application)
    {
        configureApplication(application);
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        qputenv("HOME", home.path().toLocal8Bit());
        QStandardPaths::setTestModeEnabled(true);
        context = std::make_unique<AppContext>(std::make_unique<SystemClock>());
        followReports(*context);
        runtime = std::make_unique<AppRuntime>(*context);
    }

    QTemporaryDir home;
    std::unique_ptr<AppContext> context;
    std::unique_ptr<AppRuntime> runtime;
};

} // namespace tevra::bench
