#include "app/ErrorHandlers.h"

#include <QQmlEngine>
#include <QQmlError>

#include "core/Async.h"
#include "core/StackTrace.h"
#include "logging/LogStore.h"
#include "telemetry/CrashReporter.h"

namespace tevra {

namespace {

// The installed holder, for Qt's message handler (a plain function).
ErrorHandlers *g_installed = nullptr;
QtMessageHandler g_previousMessageHandler = nullptr;

void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (g_previousMessageHandler)
        g_previousMessageHandler(type, context, message);
    else
        fprintf(stderr, "%s\n", qUtf8Printable(qFormatLogMessage(type, context, message)));
    if (g_installed && (type == QtCriticalMsg || type == QtFatalMsg))
        g_installed->handleFrameworkError(ErrorValue::fromText(message), captureStackTrace());
}

// Runs a report made from inside a handler. Its failure is only printed: it
// must not reach the uncaught-error handler, which would report it again.
QCoro::Task<> contained(QCoro::Task<> report)
{
    try {
        co_await std::move(report);
    } catch (...) {
        qWarning("An error report could not be made: %s", qUtf8Printable(ErrorValue::fromCurrentException().text));
    }
}

} // namespace

ErrorHandlers::ErrorHandlers(CrashReporter &crashes, LogStore &log) : m_crashes(crashes), m_log(log) {}

ErrorHandlers::~ErrorHandlers()
{
    if (!m_installed)
        return;
    if (g_installed == this) {
        qInstallMessageHandler(g_previousMessageHandler);
        g_previousMessageHandler = nullptr;
        g_installed = nullptr;
    }
    setUncaughtErrorHandler({});
}

void ErrorHandlers::install()
{
    if (m_installed)
        return;
    m_installed = true;
    g_installed = this;
    g_previousMessageHandler = qInstallMessageHandler(messageHandler);
    setUncaughtErrorHandler(
        [this](const ErrorValue &error, const QString &stackTrace) { handleUncaughtError(error, stackTrace); });
}

void ErrorHandlers::watchEngine(QQmlEngine &engine)
{
    connect(&engine, &QQmlEngine::warnings, this, [this](const QList<QQmlError> &warnings) {
        for (const QQmlError &warning : warnings)
            handleFrameworkError(ErrorValue::fromText(warning.toString()), captureStackTrace());
    });
}

void ErrorHandlers::handleFrameworkError(const ErrorValue &error, const QString &stackTrace)
{
    // A report that raises a framework message of its own (a critical log
    // line from the crash reporter, say) must not come back here.
    if (!m_installed || m_reporting)
        return;
    m_reporting = true;
    contained(m_crashes.recordFrameworkError(error, stackTrace, {}));
    logError(error, stackTrace, QString::fromLatin1(kFrameworkContext));
    m_reporting = false;
}

void ErrorHandlers::handleUncaughtError(const ErrorValue &error, const QString &stackTrace)
{
    if (!m_installed || m_reporting)
        return;
    m_reporting = true;
    contained(m_crashes.recordError(error, stackTrace, std::nullopt, true));
    logError(error, stackTrace, QString::fromLatin1(kUncaughtContext));
    m_reporting = false;
}

void ErrorHandlers::logError(const ErrorValue &error, const QString &stackTrace, const QString &contextText)
{
    try {
        m_log.handleError(error, stackTrace, contextText);
    } catch (...) {
        qWarning("An error could not be logged: %s", qUtf8Printable(ErrorValue::fromCurrentException().text));
    }
}

} // namespace tevra
