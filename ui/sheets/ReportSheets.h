#pragma once

#include <QHash>
#include <QObject>
#include <QStringList>

namespace tevra {

class AppContext;
class ConnectionController;
class FlutterToolDriver;
class TestCaseStore;
class TestRunner;

// Turns what the runner, the store and the connection report into the
// sheets the user sees, at the moment of each report: the running-tests
// sheet with "Abort" and "Test Step Failed"; "Limit Reached" and "Saved Test
// Cases Unreadable"; the connection's progress sheet and "Connection Error"
// and a device listing's errors. It also raises the run-success flag at the
// end of a passed run and lowers it when the results are cleared.
//
// Built once at start-up, before the parts it follows: it takes up each of
// them as the context builds it (and any built before it at once).
class ReportSheets : public QObject {
    Q_OBJECT
public:
    explicit ReportSheets(AppContext &context);
    ~ReportSheets() override;

private:
    void follow(QObject *holder);
    void followRunner(TestRunner &runner);
    void followStore(TestCaseStore &store);
    void followDriver(FlutterToolDriver &driver);
    void followConnection(ConnectionController &controller);
    void closeSheet(int &sheetId);

    AppContext &m_context;
    int m_runningSheet = 0;
    // The step ids of the test case being run, in order, and the place of
    // the step running now: a failure names its step by number.
    QStringList m_runningStepIds;
    int m_runningStep = 0;
    // The progress sheet of each connection attempt still showing one.
    QHash<int, int> m_progressSheets;
};

} // namespace tevra
