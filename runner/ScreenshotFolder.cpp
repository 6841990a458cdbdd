/*
 * Saves screenshots as numbered PNG files, either in one fixed folder or in a new folder per run
 * below a root. beginRun() only resets the state; the run's folder is made by the first write()
 * after it, so a run without pictures leaves no folder. Making one also deletes older run folders
 * that exceed the bounds. Folders that cannot be created and files that cannot be written are
 * reported as std::runtime_error.
 */
#include "runner/ScreenshotFolder.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <stdexcept>
#include <utility>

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
        // Compared with ASCII ranges, so accented letters are replaced too: "Log in: über" gives
        // "Log_in___ber".
        const bool plain = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') || c == QLatin1Char('_');
        part += plain ? c : QLatin1Char('_');
    }
    return part.isEmpty() ? QStringLiteral("test_case") : part;
}

// Counts hidden files and those in subfolders, but not symbolic links.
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

// At least one run is allowed, since the folder just opened takes a place itself.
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
    // The two bounds have no effect here, as only per-run folders are pruned.
    ScreenshotFolder result(std::move(folder), false, kMaxRuns, kMaxBytes);
    result.m_current = QFileInfo(result.m_root).absoluteFilePath();
    return result;
}

// A single folder keeps its path and its numbering from run to run.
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
    // Runs that begin within the same millisecond share a stamp; the second gets "-2" at the end,
    // the next "-3".
    for (int n = 2; root.exists(name); ++n)
        name = QStringLiteral("run-%1-%2").arg(stamp).arg(n);
    if (!root.mkdir(name))
        throw std::runtime_error(QStringLiteral("Cannot create %1").arg(root.filePath(name)).toStdString());
    // Must be absolute, because pruneRuns() compares it with absolute paths to recognise the
    // folder to keep.
    const QString folder = QFileInfo(root.filePath(name)).absoluteFilePath();
    pruneRuns(folder);
    return folder;
}

// Deletes the oldest run folders beyond the bounds; the run just opened stays.
void ScreenshotFolder::pruneRuns(const QString &keep) const
{
    QDir root(m_root);
    // Reversed name order puts the newest run first, as the names begin with the start time.
    const QFileInfoList runs = root.entryInfoList({QStringLiteral("run-*")}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                                                  QDir::Name | QDir::Reversed);
    int kept = 0;
    qint64 bytes = 0;
    for (const QFileInfo &run : runs) {
        const QString path = run.absoluteFilePath();
        // Takes one of the places but adds no bytes. With m_maxRuns 3, the new folder and at most
        // two older ones stay.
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
    // Also brings the folder back if it was deleted since the last picture.
    if (!QDir().mkpath(m_current))
        throw std::runtime_error(QStringLiteral("Cannot create %1").arg(m_current).toStdString());
    QDir folder(m_current);
    QString path;
    do {
        // The number runs on through the test cases of a run and skips names already taken. The
        // first picture, for step 3 of "Log in", becomes "01-Log_in-step-3.png". fileNamePart()
        // leaves no '%' in the title that the last arg() could mistake for a place marker.
        ++m_written;
        path = folder.filePath(QStringLiteral("%1-%2-step-%3.png")
                                   .arg(m_written, 2, 10, QLatin1Char('0'))
                                   .arg(fileNamePart(testCaseTitle))
                                   .arg(stepNumber));
    } while (QFileInfo::exists(path));
    QSaveFile file(path);
    // The picture appears under its name only on commit(), so a failed write leaves no partial PNG
    // there.
    if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size() || !file.commit())
        throw std::runtime_error(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()).toStdString());
    return path;
}

} // namespace tevra
