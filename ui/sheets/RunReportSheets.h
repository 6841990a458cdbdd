#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

#include "runner/RunReport.h"

namespace tevra {

class Clock;
class FailureScreenshots;
class FileDialogs;
class LogStore;
class RootNavigator;
class TestCaseStore;

// What the pages do with the results of runs: export them as a JUnit file
// with the HTML report beside it (through the save dialog), open the HTML
// report of the run in the browser, show a failed step's screenshot, and
// tell how a Run All ended.
class RunReportSheets : public QObject {
    Q_OBJECT
public:
    struct Parts {
        RootNavigator &navigator;
        TestCaseStore &store;
        FileDialogs &dialogs;
        LogStore &logs;
        FailureScreenshots &screenshots;
        // How the report opens in the browser.
        std::function<bool(const QUrl &)> openUrl;
    };
    explicit RunReportSheets(Parts parts);

    // Asks where the JUnit file goes; the HTML report goes beside it, with
    // the same name ending in ".html".
    void exportReport(QList<CaseResult> results);
    // Writes the HTML report into the run's folder and opens it.
    void viewReport(const QList<CaseResult> &results);
    // The viewer sheet: the picture scaled to fit, the failure under it.
    void viewScreenshot(const QString &path, int stepNumber, const QString &failure);
    // "N passed, M failed", with "View Report".
    void showSuiteSummary(const QList<CaseResult> &results);

    // Where the HTML report of a JUnit file goes.
    static QString htmlPathFor(const QString &junitPath);

private:
    void showError(const QString &title, const QString &message);

    Parts m_parts;
};

} // namespace tevra
