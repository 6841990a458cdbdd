#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

#include "core/Clock.h"

namespace tevra {

class AppScreenshots;
class LogStore;

// Where the screenshots of failed steps are written: either each run in a
// folder of its own under a root, the oldest runs deleted once there are
// more than a bound of them or they hold more than a bound of bytes; or all
// into one folder the user named, which is never cleaned.
class ScreenshotFolder {
public:
    static constexpr int kMaxRuns = 50;
    static constexpr qint64 kMaxBytes = 200LL * 1024 * 1024;

    static ScreenshotFolder perRun(QString root, int maxRuns = kMaxRuns, qint64 maxBytes = kMaxBytes);
    static ScreenshotFolder single(QString folder);

    // The screenshots written from now on go to a new run folder (made at
    // the first write). Does nothing for a single folder.
    void beginRun();
    // Writes `png` as "<n>-<test case>-step-<number>.png" (the title reduced
    // to letters, digits, '-' and '_') and returns its absolute path; throws
    // std::runtime_error naming the file when it cannot.
    QString write(const QByteArray &png, const QString &testCaseTitle, int stepNumber);

    // The folder of the current run; empty until its first screenshot.
    QString currentFolder() const { return m_current; }

private:
    ScreenshotFolder(QString root, bool perRun, int maxRuns, qint64 maxBytes);
    QString openRunFolder();
    void pruneRuns(const QString &keep) const;

    QString m_root;
    bool m_perRun = false;
    int m_maxRuns = kMaxRuns;
    qint64 m_maxBytes = kMaxBytes;
    QString m_current;
    int m_written = 0;
};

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
