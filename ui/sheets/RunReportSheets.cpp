/*
 * Takes finished results out to files and tells the user in sheets how that went. Exporting runs
 * as a detached coroutine, because the save dialog has to be awaited, while viewing a report
 * writes the file and opens it before returning. The summary's "View Report" button leads back
 * into viewReport with its own copy of the results. Errors met while viewing pass through
 * showError, which logs and shows the same text. Work that may finish after this object is gone
 * holds it by QPointer and checks that first.
 */
#include "ui/sheets/RunReportSheets.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>

#include <exception>
#include <optional>

#include "connection/AppScreenshots.h"
#include "core/Async.h"
#include "core/FileDialogs.h"
#include "logging/LogStore.h"
#include "runner/FailureScreenshots.h"
#include "runner/HtmlReport.h"
#include "runner/JUnitReport.h"
#include "ui/sheets/NotificationSheets.h"
#include "ui/shell/RootNavigator.h"

namespace tevra {

namespace {

BottomNotification reportNotice(const QString &title, const QString &text)
{
    BottomNotification notification;
    notification.title = title;
    notification.message = text;
    return notification;
}

// An exception_ptr can't be looked into directly, so it is thrown again here and sorted by type.
// Anything not derived from std::exception has no message to read and becomes "Unknown error".
QString reportErrorText(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

// The arguments are taken by value because the coroutine goes on after exportReport has returned;
// a reference to the caller's list would dangle once the dialog suspends it.
QCoro::Task<> exportTo(RunReportSheets::Parts parts, QPointer<RunReportSheets> self, QList<CaseResult> results)
{
    std::optional<QString> path;
    std::exception_ptr failure;
    try {
        QStringList extensions;
        extensions << QStringLiteral("xml");
        path = co_await parts.dialogs.saveFile(QStringLiteral("Select where to save the report"),
                                               QStringLiteral("tevra-report.xml"), extensions);
        if (path) {
            // Taken after the dialog has closed, so the report carries the time of writing and not
            // the time the dialog opened.
            const QDateTime now = QDateTime::currentDateTime();
            writeJUnitReport(*path, results);
            writeHtmlReport(RunReportSheets::htmlPathFor(*path), results, now);
        }
    } catch (...) {
        // Kept rather than reported here, so that the check of self below comes before any log
        // entry or sheet.
        failure = std::current_exception();
    }
    // The object may have been destroyed while the dialog was open. The files need only the path
    // and the results, so they have been written by now; just the telling is skipped.
    if (!self)
        co_return;
    // Checked before the path, since a write that throws leaves the path set.
    if (failure) {
        const QString text = reportErrorText(failure);
        parts.logs.logMessage(QStringLiteral("Failed to export the report: ") + text, LogLevel::error);
        openNotificationSheet(parts.navigator,
                              reportNotice(QStringLiteral("Export Failed"), QStringLiteral("An error occurred during export: ") + text));
        co_return;
    }
    // No path and no failure means that no file was chosen, so nothing is logged or shown.
    if (!path)
        co_return;
    const QString html = RunReportSheets::htmlPathFor(*path);
    parts.logs.addEntry(testEntry(QStringLiteral("Report exported to %1 and %2").arg(*path, html)));
    openNotificationSheet(parts.navigator, reportNotice(QStringLiteral("Report Exported"),
                                                   QStringLiteral("The report was saved to %1 and %2").arg(*path, html)));
}

} // namespace

RunReportSheets::RunReportSheets(Parts parts) : m_parts(std::move(parts)) {}

QString RunReportSheets::htmlPathFor(const QString &junitPath)
{
    // "/tmp/run.1.xml" gives "/tmp/run.1.html", as completeBaseName drops just the last suffix,
    // and ".XML" counts too. Another name keeps its ending: "/tmp/run.txt" gives
    // "/tmp/run.txt.html". Either way the result differs from the JUnit path, so the second file
    // can't overwrite the first.
    const QFileInfo info(junitPath);
    if (info.suffix().compare(QLatin1StringView("xml"), Qt::CaseInsensitive) == 0)
        return info.dir().filePath(info.completeBaseName() + QStringLiteral(".html"));
    return junitPath + QStringLiteral(".html");
}

void RunReportSheets::exportReport(QList<CaseResult> results)
{
    startDetached(exportTo(m_parts, QPointer<RunReportSheets>(this), std::move(results)));
}

void RunReportSheets::viewReport(const QList<CaseResult> &results)
{
    // Beside the run's screenshots when it has any, else among the reports.
    QString folder = m_parts.screenshots.folder().currentFolder();
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/reports");
    // The milliseconds keep apart two reports written within one second, and UTC keeps names from
    // repeating when local clocks are set back.
    const QString path = QDir(folder).filePath(
        QStringLiteral("report-%1.html").arg(QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"))));
    try {
        // mkpath also succeeds when the folder already exists. The throw sends a failure down the
        // same path as a failed write.
        if (!QDir().mkpath(folder))
            throw std::runtime_error(QStringLiteral("Cannot create %1").arg(folder).toStdString());
        writeHtmlReport(path, results, QDateTime::currentDateTime());
    } catch (const std::exception &error) {
        showError(QStringLiteral("Report Failed"), QString::fromUtf8(error.what()));
        return;
    }
    m_parts.logs.addEntry(testEntry(QStringLiteral("Report written to ") + path));
    // Calling an empty std::function would throw, so it is tested first. The report is on disk by
    // now, which is why the message gives its path.
    if (!m_parts.openUrl || !m_parts.openUrl(QUrl::fromLocalFile(path)))
        showError(QStringLiteral("Report Failed"), QStringLiteral("The report was written to %1 but could not be opened.").arg(path));
}

void RunReportSheets::viewScreenshot(const QString &path, int stepNumber, const QString &failure)
{
    QFile file(path);
    // Zero stands for "not readable": it stays when the file can't be opened or when readPng
    // rejects the header.
    int width = 0;
    int height = 0;
    if (file.open(QIODevice::ReadOnly)) {
        try {
            // A PNG states its width and height within the first 24 bytes, so the start of the
            // file is enough and the image isn't loaded here.
            const AppScreenshot header = readPng(file.read(64));
            width = header.width;
            height = header.height;
        } catch (const ScreenshotError &) {
        }
    }
    if (width == 0) {
        showError(QStringLiteral("Screenshot Unavailable"), QStringLiteral("The screenshot %1 can no longer be read.").arg(path));
        return;
    }
    SheetContent content;
    content.component = QStringLiteral("ScreenshotSheet");
    content.properties = {
        {QStringLiteral("title"), QStringLiteral("Screenshot of Step %1").arg(stepNumber)},
        {QStringLiteral("message"), failure},
        {QStringLiteral("source"), QUrl::fromLocalFile(path)},
        {QStringLiteral("imageWidth"), width},
        {QStringLiteral("imageHeight"), height},
    };
    // The button captures the navigator and not this object, so it doesn't depend on how long this
    // object lives.
    RootNavigator &navigator = m_parts.navigator;
    content.actions.insert(QStringLiteral("close"), [&navigator](int sheetId) { navigator.closeSheet(sheetId); });
    showAdaptiveDialog(navigator, std::move(content), 0.6);
}

void RunReportSheets::showSuiteSummary(const QList<CaseResult> &results)
{
    const RunSummary summary = summarizeRun(results);
    BottomNotification notification;
    notification.title = summary.casesText();
    // The time gets two decimals: 12.3 seconds reads "12.30 s".
    notification.message = QStringLiteral("Steps: %1. Time: %2 s.")
                               .arg(summary.stepsText(), QString::number(summary.seconds, 'f', 2));
    notification.type = BottomNotificationType::yesNo;
    notification.yesText = QStringLiteral("View Report");
    notification.noText = QStringLiteral("OK");
    QPointer<RunReportSheets> self(this);
    // The results are copied into the callback, since the caller's list may be gone by the time
    // the button is pressed.
    notification.onYes = [self, results] {
        if (self)
            self->viewReport(results);
    };
    openNotificationSheet(m_parts.navigator, notification);
}

void RunReportSheets::showError(const QString &title, const QString &message)
{
    m_parts.logs.logMessage(title + QStringLiteral(": ") + message, LogLevel::error);
    openNotificationSheet(m_parts.navigator, reportNotice(title, message));
}

} // namespace tevra
