#pragma once

#include <QByteArray>
#include <QString>

namespace tevra {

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

} // namespace tevra
