#pragma once

#include <QObject>
#include <QString>

#include "core/ErrorValue.h"

class QQmlEngine;

namespace tevra {

class CrashReporter;
class LogStore;

// The two global error handlers of a running application:
//  - errors the UI framework reports: QML engine errors and warnings, and
//    Qt's critical and fatal messages;
//  - uncaught asynchronous errors: exceptions escaping a detached task or an
//    event handler.
// Both report to crash reporting and hand the error to the log store. A report
// that fails, or that itself raises a framework message, is not fed back into
// the handlers.
class ErrorHandlers : public QObject {
    Q_OBJECT
public:
    ErrorHandlers(CrashReporter &crashes, LogStore &log);
    ~ErrorHandlers() override;

    // Installs both handlers for the rest of the run (until this object goes).
    void install();
    bool isInstalled() const { return m_installed; }

    // Routes the QML engine's warnings into the framework handler.
    void watchEngine(QQmlEngine &engine);

    // The handlers themselves; public so that the engine hook and tests can
    // call them. Each does nothing while the handlers are not installed.
    void handleFrameworkError(const ErrorValue &error, const QString &stackTrace);
    void handleUncaughtError(const ErrorValue &error, const QString &stackTrace);

    static constexpr char kFrameworkContext[] = "Flutter Error";
    static constexpr char kUncaughtContext[] = "Platform Error";

private:
    void logError(const ErrorValue &error, const QString &stackTrace, const QString &contextText);

    CrashReporter &m_crashes;
    LogStore &m_log;
    bool m_installed = false;
    bool m_reporting = false;
};

} // namespace tevra
