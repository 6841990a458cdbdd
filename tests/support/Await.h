#pragma once

#include <exception>

#include <qcoro/qcorotask.h>

namespace tevra::testing {

// Runs the event loop until `task` finishes and rethrows what it threw.
// (QCoro::waitFor in the QCoro we build with never returns when the task
// throws.)
inline void await(QCoro::Task<> task)
{
    std::exception_ptr failure;
    auto guarded = [](QCoro::Task<> inner, std::exception_ptr &out) -> QCoro::Task<> {
        try {
            co_await std::move(inner);
        } catch (...) {
            out = std::current_exception();
        }
    };
    QCoro::waitFor(guarded(std::move(task), failure));
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace tevra::testing
