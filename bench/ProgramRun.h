#pragma once

#include <QApplication>
#include <QByteArray>
#include <QQuickStyle>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

#include "app/AppRuntime.h"
#include "app/Program.h"
#include "core/SystemClock.h"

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
        context = std::make_unique<Program>(std::make_unique<SystemClock>());
        runtime = std::make_unique<AppRuntime>(*context);
    }

    QTemporaryDir home;
    std::unique_ptr<Program> context;
    std::unique_ptr<AppRuntime> runtime;
};

} // namespace tevra::bench
