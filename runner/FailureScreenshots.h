#pragma once

#include <QObject>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

#include "core/Clock.h"
#include "runner/ScreenshotFolder.h"

namespace tevra {

class AppScreenshots;
class LogStore;

// Takes the app's screen after a step failed and keeps it in a file: the
// capture may last kLimit at most, and whatever goes wrong only means no
// screenshot. Logs one entry either way: the file, or why there is none.
class FailureScreenshots : public QObject {
public:
    static constexpr Clock::Duration kLimit = std::chrono::seconds(3);

    FailureScreenshots(AppScreenshots &screenshots, ScreenshotFolder folder, LogStore &logs, Clock &clock);

    // The path of the PNG written for step `stepNumber` (from 1) of the test
    // case titled `testCaseTitle`, or none. Never fails.
    QCoro::Task<std::optional<QString>> take(QString testCaseTitle, int stepNumber);

    // Runs of several test cases keep their screenshots in one folder:
    // while a batch is open, a run starting opens no folder of its own.
    void runStarted();
    void beginBatch();
    void endBatch();

    ScreenshotFolder &folder() { return m_folder; }

private:
    AppScreenshots &m_screenshots;
    ScreenshotFolder m_folder;
    LogStore &m_logs;
    Clock &m_clock;
    bool m_inBatch = false;
};

} // namespace tevra
