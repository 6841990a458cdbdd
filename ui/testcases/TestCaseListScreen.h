#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

#include "store/TestCaseListModel.h"

namespace tevra {

class CurrentConnectivity;
class RootNavigator;
class RunReportSheets;
class SuiteRun;
class TestCaseStore;
class TestCaseTransfer;
class TestRunner;

// The "My Test Cases" page's backend: the list and its count, whether
// another test case fits, and what the page and its cards do. Cards know
// their test case by identifier; one that is no longer there does nothing.
class TestCaseListScreen : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(tevra::TestCaseListModel *testCases READ testCases CONSTANT)
    Q_PROPERTY(int testCaseCount READ testCaseCount NOTIFY testCasesChanged)
    Q_PROPERTY(bool canAddTestCase READ canAddTestCase NOTIFY testCasesChanged)
    Q_PROPERTY(bool isRunningAll READ isRunningAll NOTIFY runAllChanged)
    Q_PROPERTY(bool canRunAll READ canRunAll NOTIFY runAllChanged)
    Q_PROPERTY(QString runAllProgress READ runAllProgress NOTIFY runAllChanged)
    Q_PROPERTY(bool canExportReport READ canExportReport NOTIFY runAllChanged)
public:
    // What the screen works with. Dialogs and sheets open on the navigator.
    struct Parts {
        RootNavigator &navigator;
        TestCaseStore &store;
        TestCaseTransfer &transfer;
        SuiteRun &suite;
        TestRunner &runner;
        CurrentConnectivity &connectivity;
        RunReportSheets &reports;
    };
    explicit TestCaseListScreen(Parts parts);
    static TestCaseListScreen *create(QQmlEngine *engine, QJSEngine *);

    TestCaseListModel *testCases() const;
    int testCaseCount() const;
    bool canAddTestCase() const;
    bool isRunningAll() const;
    // Connected, with test cases, and no run going on.
    bool canRunAll() const;
    // "Running 2 of 5: Login"; empty when no Run All runs.
    QString runAllProgress() const { return m_progress; }
    // A Run All has ended in this session.
    bool canExportReport() const;

    // "Add Test Case" and "Create First Test Case"; nothing at the limit.
    Q_INVOKABLE void addTestCase();
    Q_INVOKABLE void importTestCase();
    Q_INVOKABLE void openTestCase(const QString &testCaseId);
    Q_INVOKABLE void editTestCase(const QString &testCaseId);
    // Asks first.
    Q_INVOKABLE void deleteTestCase(const QString &testCaseId);
    Q_INVOKABLE void exportTestCase(const QString &testCaseId);
    // "Run All": every test case in list order; at the end "N passed, M
    // failed" with "View Report".
    Q_INVOKABLE void runAll();
    // "Stop": aborts the test case running and runs no more.
    Q_INVOKABLE void stopRunAll();
    // "Export Report" of the last Run All.
    Q_INVOKABLE void exportReport();

Q_SIGNALS:
    void testCasesChanged();
    void runAllChanged();

private:
    Parts m_parts;
    QString m_progress;
};

} // namespace tevra
