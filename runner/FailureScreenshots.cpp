/*
 * Races a screen capture against a time limit, then either writes the picture and returns its path
 * or logs why there is none. take() starts the capture detached, arms a timer and awaits the one
 * Completion that both settle. The batch calls decide whether a starting run begins a new run in
 * the folder.
 */
#include "runner/FailureScreenshots.h"

#include <QPointer>

#include <exception>
#include <utility>

#include "connection/AppScreenshots.h"
#include "connection/Completion.h"
#include "connection/ConnectionErrors.h"
#include "core/Async.h"
#include "logging/LogStore.h"

namespace tevra {

FailureScreenshots::FailureScreenshots(AppScreenshots &screenshots, ScreenshotFolder folder, LogStore &logs, Clock &clock)
    : m_screenshots(screenshots), m_folder(std::move(folder)), m_logs(logs), m_clock(clock)
{
}

void FailureScreenshots::runStarted()
{
    if (!m_inBatch)
        m_folder.beginRun();
}

void FailureScreenshots::beginBatch()
{
    m_folder.beginRun();
    m_inBatch = true;
}

void FailureScreenshots::endBatch()
{
    m_inBatch = false;
}

QCoro::Task<std::optional<QString>> FailureScreenshots::take(QString testCaseTitle, int stepNumber)
{
    // The capture goes on by itself; the limit settles it first when the
    // app is slow, and a late picture is dropped.
    Completion<std::optional<AppScreenshot>> outcome;
    // Shared ownership, because a slow capture can still be running and hold this text after
    // take() has returned.
    auto reason = std::make_shared<QString>();
    startDetached([](QCoro::Task<AppScreenshot> capture, Completion<std::optional<AppScreenshot>> done,
                     std::shared_ptr<QString> why) -> QCoro::Task<> {
        try {
            done.resolve(co_await std::move(capture));
        } catch (...) {
            // Written before resolving, so the reason is there when take() resumes, and only while
            // the outcome is open, so a late error cannot replace the timeout text.
            if (!done.isDone())
                *why = currentErrorText();
            done.resolve(std::nullopt);
        }
    }(m_screenshots.capture(), outcome, reason));
    const Clock::TimerId timer = m_clock.callAfter(kLimit, nullptr, [outcome, reason]() mutable {
        // The text spells out the three seconds of kLimit, so the two have to change together.
        if (!outcome.isDone())
            *reason = QStringLiteral("the app took longer than 3 seconds");
        outcome.resolve(std::nullopt);
    });
    QPointer<FailureScreenshots> self(this);
    std::optional<AppScreenshot> shot = co_await outcome;
    // The object may be destroyed during the wait; from here on members are touched only if it
    // still exists.
    if (!self)
        co_return std::nullopt;
    m_clock.cancel(timer);

    if (shot) {
        try {
            const QString path = m_folder.write(shot->png, testCaseTitle, stepNumber);
            m_logs.addEntry(stepEntry(QStringLiteral("Screenshot of step %1: %2").arg(stepNumber).arg(path)));
            co_return path;
        } catch (...) {
            *reason = currentErrorText();
        }
    }
    m_logs.addEntry(stepEntry(QStringLiteral("No screenshot of step %1: %2").arg(stepNumber).arg(*reason)));
    co_return std::nullopt;
}

} // namespace tevra
