#include "core/Async.h"

#include <QtGlobal>

#include "core/StackTrace.h"

namespace tevra {

namespace {

UncaughtErrorHandler &handlerSlot()
{
    static UncaughtErrorHandler handler;
    return handler;
}

QCoro::Task<> awaitAndReport(QCoro::Task<> task)
{
    try {
        co_await std::move(task);
    } catch (const AbandonedError &) {
    } catch (...) {
        reportUncaughtError(ErrorValue::fromCurrentException(), captureStackTrace());
    }
}

} // namespace

void setUncaughtErrorHandler(UncaughtErrorHandler handler)
{
    handlerSlot() = std::move(handler);
}

void reportUncaughtError(const ErrorValue &error, const QString &stackTrace)
{
    // A handler that itself throws must not come back here without end.
    static bool reporting = false;
    if (reporting || !handlerSlot()) {
        qCritical("Uncaught error: %s", qUtf8Printable(error.text));
        return;
    }
    reporting = true;
    try {
        handlerSlot()(error, stackTrace);
    } catch (...) {
        qCritical("The uncaught-error handler failed while reporting: %s", qUtf8Printable(error.text));
    }
    reporting = false;
}

void startDetached(QCoro::Task<> task)
{
    // The wrapper task owns `task`; QCoro keeps a started coroutine alive
    // until it finishes even when its Task object is dropped.
    awaitAndReport(std::move(task));
}

} // namespace tevra
