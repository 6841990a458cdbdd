#include "runner/FailureScreenshots.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>
#include <vector>

#include "connection/AppScreenshots.h"
#include "connection/Completion.h"
#include "connection/ConnectionErrors.h"
#include "core/Async.h"
#include "logging/LogStore.h"

namespace tevra {

namespace {

// A title as part of a file name: letters, digits, '-' and '_' only, other
// characters as '_', at most 40 of them.
QString fileNamePart(const QString &title)
{
    QString part;
    for (const QChar c : title) {
        if (part.size() >= 40)
            break;
        const bool plain = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') || c == QLatin1Char('_');
        part += plain ? c : QLatin1Char('_');
    }
    return part.isEmpty() ? QStringLiteral("test_case") : part;
}

qint64 folderBytes(const QString &path)
{
    qint64 total = 0;
    QDirIterator files(path, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        files.next();
        total += files.fileInfo().size();
    }
    return total;
}

} // namespace

ScreenshotFolder::ScreenshotFolder(QString root, bool perRun, int maxRuns, qint64 maxBytes)
    : m_root(std::move(root)), m_perRun(perRun), m_maxRuns(std::max(maxRuns, 1)), m_maxBytes(maxBytes)
{
}

ScreenshotFolder ScreenshotFolder::perRun(QString root, int maxRuns, qint64 maxBytes)
{
    return ScreenshotFolder(std::move(root), true, maxRuns, maxBytes);
}

ScreenshotFolder ScreenshotFolder::single(QString folder)
{
    ScreenshotFolder result(std::move(folder), false, kMaxRuns, kMaxBytes);
    result.m_current = QFileInfo(result.m_root).absoluteFilePath();
    return result;
}

void ScreenshotFolder::beginRun()
{
    if (!m_perRun)
        return;
    m_current.clear();
    m_written = 0;
}

QString ScreenshotFolder::openRunFolder()
{
    QDir root(m_root);
    if (!root.mkpath(QStringLiteral(".")))
        throw std::runtime_error(QStringLiteral("Cannot create %1").arg(m_root).toStdString());
    // Named by the start time, so that names sort as the runs began.
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    QString name = QStringLiteral("run-") + stamp;
    for (int n = 2; root.exists(name); ++n)
        name = QStringLiteral("run-%1-%2").arg(stamp).arg(n);
    if (!root.mkdir(name))
        throw std::runtime_error(QStringLiteral("Cannot create %1").arg(root.filePath(name)).toStdString());
    const QString folder = QFileInfo(root.filePath(name)).absoluteFilePath();
    pruneRuns(folder);
    return folder;
}

// Deletes the oldest run folders beyond the bounds; the run just opened stays.
void ScreenshotFolder::pruneRuns(const QString &keep) const
{
    QDir root(m_root);
    const QFileInfoList runs = root.entryInfoList({QStringLiteral("run-*")}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                                                  QDir::Name | QDir::Reversed);
    int kept = 0;
    qint64 bytes = 0;
    for (const QFileInfo &run : runs) {
        const QString path = run.absoluteFilePath();
        if (path == keep) {
            ++kept;
            continue;
        }
        const qint64 size = folderBytes(path);
        if (kept < m_maxRuns && bytes + size <= m_maxBytes) {
            ++kept;
            bytes += size;
            continue;
        }
        QDir(path).removeRecursively();
    }
}

QString ScreenshotFolder::write(const QByteArray &png, const QString &testCaseTitle, int stepNumber)
{
    if (m_current.isEmpty())
        m_current = m_perRun ? openRunFolder() : QFileInfo(m_root).absoluteFilePath();
    if (!QDir().mkpath(m_current))
        throw std::runtime_error(QStringLiteral("Cannot create %1").arg(m_current).toStdString());
    QDir folder(m_current);
    QString path;
    do {
        ++m_written;
        path = folder.filePath(QStringLiteral("%1-%2-step-%3.png")
                                   .arg(m_written, 2, 10, QLatin1Char('0'))
                                   .arg(fileNamePart(testCaseTitle))
                                   .arg(stepNumber));
    } while (QFileInfo::exists(path));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size() || !file.commit())
        throw std::runtime_error(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()).toStdString());
    return path;
}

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
    auto reason = std::make_shared<QString>();
    startDetached([](QCoro::Task<AppScreenshot> capture, Completion<std::optional<AppScreenshot>> done,
                     std::shared_ptr<QString> why) -> QCoro::Task<> {
        try {
            done.resolve(co_await std::move(capture));
        } catch (...) {
            if (!done.isDone())
                *why = currentErrorText();
            done.resolve(std::nullopt);
        }
    }(m_screenshots.capture(), outcome, reason));
    const Clock::TimerId timer = m_clock.callAfter(kLimit, nullptr, [outcome, reason]() mutable {
        if (!outcome.isDone())
            *reason = QStringLiteral("the app took longer than 3 seconds");
        outcome.resolve(std::nullopt);
    });
    QPointer<FailureScreenshots> self(this);
    std::optional<AppScreenshot> shot = co_await outcome;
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
