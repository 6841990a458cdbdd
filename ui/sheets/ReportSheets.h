#pragma once

#include <QHash>
#include <QObject>
#include <QStringList>

#include <optional>

namespace tevra {

class ConnectionController;
class FlutterToolDriver;
class ProgressOverlayState;
class RootNavigator;
class RunSucceeded;
class SettingsStore;
class SuiteRun;
class RunResults;
class RunReportSheets;
class TestCaseStore;
class TestRunner;

// Turns what the runner, the store and the connection report into the
// sheets the user sees, at the moment of each report: the running-tests
// sheet with "Abort" and "Test Step Failed"; "Limit Reached" and "Saved Test
// Cases Unreadable"; the connection's progress sheet and "Connection Error"
// and a device listing's errors. It also raises the run-success flag at the
// end of a passed run and lowers it when the results are cleared.
//
// Built once, after the parts it follows and before they report anything.
// The store's "Saved Test Cases Unreadable" waits while the window is still
// starting up (holdStoreReports) and shows with the first page.
class ReportSheets : public QObject {
    Q_OBJECT
public:
    struct Parts {
        RootNavigator &navigator;
        TestRunner &runner;
        TestCaseStore &store;
        FlutterToolDriver &driver;
        ConnectionController &connection;
        // Names the preferences file in "Saved Test Cases Unreadable".
        SettingsStore &settings;
        RunSucceeded &runSucceeded;
        ProgressOverlayState &progressOverlay;
        // While it runs every test case, its own summary replaces the
        // running, failure and success sheets of each test case.
        SuiteRun &suite;
        // How long each run took, for the success sheet.
        RunResults &results;
        // Shows a failed step's screenshot.
        RunReportSheets &reports;
    };
    explicit ReportSheets(Parts parts);
    ~ReportSheets() override;

    // While held, what the store tells of its saved document waits; released,
    // what waited shows.
    void holdStoreReports(bool hold);

private:
    struct Failure {
        int stepNumber = 0;
        QString text;
        QString screenshot;
    };
    void followRunner();
    void showStepFailed(const Failure &failure);
    void followStore();
    void reportUnreadableDocument(const QString &key);
    void showUnreadableDocument(const QString &key);
    void followDriver();
    void followConnection();
    void showError(const QString &title, const QString &message, bool dismissible);
    void closeSheet(int &sheetId);

    Parts m_parts;
    int m_runningSheet = 0;
    // The step ids of the test case being run, in order, and the place of
    // the step running now: a failure names its step by number.
    QStringList m_runningStepIds;
    int m_runningStep = 0;
    // The failure of the run, told once the run has ended (after its
    // screenshot, if it gets one).
    std::optional<Failure> m_failure;
    // The progress sheet of each connection attempt still showing one.
    QHash<int, int> m_progressSheets;
    bool m_holdStoreReports = false;
    // The rescue key of an unreadable document told while held.
    QString m_heldUnreadable;
};

} // namespace tevra
