#pragma once

#include <QString>

#include <functional>

#include <qcoro/qcorotask.h>

#include "logging/ErrorValue.h"

namespace tevra {

// Where an error that escapes a task nobody awaits ends up. Start-up installs
// the application's handler; until then such errors go to qCritical.
using UncaughtErrorHandler = std::function<void(const ErrorValue &error, const QString &stackTrace)>;
void setUncaughtErrorHandler(UncaughtErrorHandler handler);
void reportUncaughtError(const ErrorValue &error, const QString &stackTrace);

// Runs `task` to completion without anyone awaiting it ("fire and forget").
// An exception it throws is caught here and handed to the uncaught-error
// handler instead of vanishing with the task.
void startDetached(QCoro::Task<> task);

} // namespace tevra
