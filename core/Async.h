#pragma once

#include <QString>

#include <functional>
#include <stdexcept>

#include <qcoro/qcorotask.h>

#include "core/ErrorValue.h"

namespace tevra {

// Where an error that escapes a task nobody awaits ends up. Start-up installs
// the application's handler; until then such errors go to qCritical.
using UncaughtErrorHandler = std::function<void(const ErrorValue &error, const QString &stackTrace)>;
void setUncaughtErrorHandler(UncaughtErrorHandler handler);
void reportUncaughtError(const ErrorValue &error, const QString &stackTrace);

// The object a coroutine waited on went away. The object resumes its waiters
// with this error as it is destroyed: a coroutine left suspended would never
// be freed. It unwinds them past code that would use what is gone, and a
// detached task that ends with it is not reported: nobody is left to tell.
class AbandonedError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Runs `task` to completion without anyone awaiting it ("fire and forget").
// An exception it throws is caught here and handed to the uncaught-error
// handler instead of vanishing with the task.
void startDetached(QCoro::Task<> task);

} // namespace tevra
