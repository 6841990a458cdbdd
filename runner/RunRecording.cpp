#include "runner/RunRecording.h"

#include "runner/TestRunner.h"
#include "store/TestCaseStore.h"

namespace tevra {

void recordRuns(TestRunner &runner, TestCaseStore &store)
{
    QObject::connect(&runner, &TestRunner::stepStarted, &store, [&store](const QString &testCaseId, const QString &stepId) {
        store.setTestCaseStatus(testCaseId, TevraTestCaseStatus::running);
        store.setStepStatus(testCaseId, stepId, TevraTestStepStatus::running);
    });
    QObject::connect(&runner, &TestRunner::stepPassed, &store, [&store](const QString &testCaseId, const QString &stepId) {
        store.setStepStatus(testCaseId, stepId, TevraTestStepStatus::success);
    });
    QObject::connect(&runner, &TestRunner::stepFailed, &store, [&store](const QString &testCaseId, const QString &stepId) {
        store.setStepStatus(testCaseId, stepId, TevraTestStepStatus::error);
    });
    QObject::connect(&runner, &TestRunner::testCasePassed, &store, [&store](const QString &testCaseId) {
        store.setTestCaseStatus(testCaseId, TevraTestCaseStatus::success);
    });
    // A part run leaves its steps' statuses and the test case as it was
    // before: not running, and not passed on the strength of some steps.
    QObject::connect(&runner, &TestRunner::runFinished, &store, [&store, &runner](const QString &testCaseId) {
        if (!runner.scope().whole())
            store.setTestCaseStatus(testCaseId, TevraTestCaseStatus::none);
    });
    QObject::connect(&runner, &TestRunner::aborted, &store, &TestCaseStore::resetStatusesWithId);
}

} // namespace tevra
