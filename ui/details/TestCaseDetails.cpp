/*
 * Backs the details page by combining the state of the store, runner, suite, recorder and
 * connection into what the page may do. The getters compute their answers afresh, and the
 * constructor forwards the parts' signals so that QML reads them again. Actions check the same
 * conditions before handing the work to the store, the runner, a dialog or the report sheets. Row
 * actions arrive with a step id, which is looked up in the selected test case at the time of the
 * call, and both ways of reordering end in moveStep().
 */
#include "ui/details/TestCaseDetails.h"

#include "connection/ConnectivityStatus.h"
#include "runner/RunResults.h"
#include "runner/StepRecorder.h"
#include "runner/SuiteRun.h"
#include "runner/TestRunner.h"
#include "ui/sheets/RunReportSheets.h"
#include "store/TestCaseStore.h"
#include "ui/controls/AnimationRuntime.h"
#include "ui/controls/QmlBackends.h"
#include "ui/details/StepEditor.h"
#include "ui/shell/RootNavigator.h"
#include "ui/testcases/RunSucceeded.h"
#include "ui/testcases/TestCaseActions.h"

#include <algorithm>
#include <cmath>

namespace tevra {

int reorderDropPosition(int from, double rowTop, double pitch, int count)
{
    // Returning from means no move to moveStep(). The check also rules out a division by zero and
    // keeps from + 1 within count for the clamp at the end.
    if (count <= 0 || pitch <= 0 || from < 0 || from >= count)
        return from;
    const double originalTop = from * pitch;
    if (rowTop < originalTop) {
        // Moving up: before the first row whose middle lies below the top edge.
        const int position = int(std::ceil(rowTop / pitch - 0.5));
        // With a pitch of 50, row 3 dragged to top 70 gives ceil(1.4 - 0.5) = 1, as 70 lies above
        // row 1's middle at 75. At top 140 it gives 3, so the row stays. Dragging past the list's
        // top ends at 0.
        return std::clamp(position, 0, from);
    }
    // Moving down: after the last row whose middle lies above the bottom edge.
    const double bottom = rowTop + pitch;
    // With a pitch of 50, row 1 dragged to top 130 has its bottom at 180, and floor(3.6 - 0.5) + 1
    // = 4, just past row 3 with its middle at 175. The position counts before the removal, so the
    // step ends up at index 3.
    const int position = int(std::floor(bottom / pitch - 0.5)) + 1;
    // The lower bound from + 1 leaves the row in place, which is also the answer for a row that
    // has not moved.
    return std::clamp(position, from + 1, count);
}

// The parts are held as references, so they all have to outlive this object.
TestCaseDetails::TestCaseDetails(Parts parts)
    : m_parts(parts), m_rows(new StepResultRows(*parts.store.stepModel(), parts.store, parts.results)),
      m_recording(new RecordingPanel({.recorder = parts.recorder,
                                      .store = parts.store,
                                      .runner = parts.runner,
                                      .suite = parts.suite,
                                      .picking = parts.picking,
                                      .connectivity = parts.connectivity,
                                      .navigator = parts.navigator},
                                     this))
{
    // The constructor of the rows takes no parent, so this is what deletes them along with the
    // page's backend.
    m_rows->setParent(this);
    // Recording starting or ending changes which toolbar buttons work.
    connect(&m_parts.recorder, &StepRecorder::stateChanged, this, [this] {
        // The recorder's state can change without recording starting or ending; comparing with the
        // last known value keeps those changes from signalling.
        if (m_parts.recorder.isRecording() != m_wasRecording) {
            m_wasRecording = m_parts.recorder.isRecording();
            Q_EMIT changed();
        }
    });
    // The enabled-state properties share the one changed signal. A getter that comes to depend on
    // another part needs that part's signal connected here too, or QML keeps showing the old
    // answer.
    connect(&m_parts.results, &RunResults::changed, this, &TestCaseDetails::changed);
    connect(&m_parts.suite, &SuiteRun::runningChanged, this, &TestCaseDetails::changed);
    connect(&m_parts.store, &TestCaseStore::selectedTestCaseChanged, this, &TestCaseDetails::selectionChanged);
    connect(&m_parts.store, &TestCaseStore::selectedTestCaseChanged, this, &TestCaseDetails::changed);
    connect(&m_parts.runner, &TestRunner::isRunningChanged, this, &TestCaseDetails::isRunningChanged);
    connect(&m_parts.runner, &TestRunner::isRunningChanged, this, &TestCaseDetails::changed);
    connect(&m_parts.connectivity, &CurrentConnectivity::changed, this, &TestCaseDetails::changed);
    connect(&m_parts.animations, &AnimationRuntime::playingChanged, this,
            &TestCaseDetails::animationsPlayingChanged);
}

TestCaseDetails *TestCaseDetails::create(QQmlEngine *engine, QJSEngine *)
{
    return providedBackend<TestCaseDetails>(engine);
}

QString TestCaseDetails::title() const
{
    return m_parts.store.selectedTitle();
}

StepListModel *TestCaseDetails::steps() const
{
    return m_parts.store.stepModel();
}

int TestCaseDetails::stepCount() const
{
    return m_parts.store.selectedStepCount();
}

bool TestCaseDetails::isRunning() const
{
    return m_parts.runner.isRunning();
}

bool TestCaseDetails::canAddStep() const
{
    return !isRunning() && m_parts.store.hasSelection() && m_parts.store.selectedHasRoomForStep()
        && !m_recording->recording();
}

bool TestCaseDetails::canRunSteps() const
{
    return !isRunning() && stepCount() > 0 && m_parts.connectivity.isConnected() && !m_parts.suite.isRunning()
        && !m_recording->recording();
}

bool TestCaseDetails::canAbort() const
{
    return isRunning() && !m_parts.runner.scope().whole() && !m_parts.suite.isRunning();
}

bool TestCaseDetails::animationsPlaying() const
{
    return m_parts.animations.isPlaying();
}

void TestCaseDetails::addStep()
{
    // QML can call this whatever the button shows, so the condition is checked again here, as in
    // the run actions below.
    if (canAddStep())
        openStepEditor(m_parts.store, m_parts.tapLocation,
                       {.inspector = m_parts.inspector,
                        .picking = m_parts.picking,
                        .connectivity = m_parts.connectivity,
                        .navigator = m_parts.navigator,
                        .logs = m_parts.logs});
}

void TestCaseDetails::runSteps()
{
    if (!canRunSteps())
        return;
    // canRunSteps() does not test the selection pointer itself, so it is checked here before use.
    if (const TestCase *selected = m_parts.store.selectedTestCase())
        m_parts.runner.run(*selected);
}

void TestCaseDetails::runStep(const QString &stepId)
{
    const int index = indexOfStep(stepId);
    // An index of 0 or more means the step was found in a selected test case, which is why the
    // pointer needs no check of its own.
    if (index >= 0 && canRunSteps())
        m_parts.runner.run(*m_parts.store.selectedTestCase(), RunScope::oneStep(index));
}

void TestCaseDetails::runFromStep(const QString &stepId)
{
    const int index = indexOfStep(stepId);
    if (index >= 0 && canRunSteps())
        m_parts.runner.run(*m_parts.store.selectedTestCase(), RunScope::fromStep(index));
}

void TestCaseDetails::abortRun()
{
    if (canAbort())
        m_parts.runner.abort();
}

void TestCaseDetails::backToTestCases()
{
    m_parts.navigator.go(QString::fromLatin1(RootNavigator::kTestCaseList));
    m_parts.runSucceeded.set(false);
}

void TestCaseDetails::deleteStep(const QString &stepId)
{
    const auto &selected = m_parts.store.selectedTestCase();
    if (!selected)
        return;
    for (const TestStep &step : selected->steps()) {
        if (step.stepId() == stepId) {
            // The dialog is given the step itself and not its id, hence the search; an id that is
            // not found opens no dialog.
            confirmStepDeletion(m_parts.navigator, m_parts.store, step);
            return;
        }
    }
}

void TestCaseDetails::duplicateStep(const QString &stepId)
{
    m_parts.store.duplicateStepWithId(stepId);
}

void TestCaseDetails::toggleStepEnabled(const QString &stepId)
{
    m_parts.store.toggleStepEnabledWithId(stepId);
}

int TestCaseDetails::indexOfStep(const QString &stepId) const
{
    const auto &selected = m_parts.store.selectedTestCase();
    if (!selected)
        return -1;
    const auto &steps = selected->steps();
    for (qsizetype i = 0; i < steps.size(); ++i) {
        if (steps[i].stepId() == stepId)
            return int(i);
    }
    return -1;
}

void TestCaseDetails::moveStep(int oldIndex, int newIndex)
{
    const int count = stepCount();
    // With four steps and oldIndex 1, positions 1 and 2 both leave the step where it is, and 4 is
    // valid as the place after the last step.
    if (oldIndex < 0 || oldIndex >= count || newIndex < 0 || newIndex > count || newIndex == oldIndex
        || newIndex == oldIndex + 1)
        return;
    m_parts.store.moveStep(oldIndex, newIndex);
}

void TestCaseDetails::dropStep(const QString &stepId, double rowTop, double pitch)
{
    const int from = indexOfStep(stepId);
    if (from >= 0)
        moveStep(from, reorderDropPosition(from, rowTop, pitch, stepCount()));
}

void TestCaseDetails::shiftStep(const QString &stepId, int by)
{
    const int index = indexOfStep(stepId);
    // An unknown id gives index -1, and with by = 1 the target would be 0, a valid place, so the
    // index is tested separately below.
    const int target = index + by;
    if (index < 0 || by == 0 || target < 0 || target >= stepCount())
        return;
    // Moving down needs one more because positions count before the removal: from index 2 to 3 is
    // position 4, while from 2 to 1 is simply position 1.
    moveStep(index, by < 0 ? target : target + 1);
}

bool TestCaseDetails::canExportReport() const
{
    // exportReport() dereferences the selection after asking this, so the check for a selection
    // has to stay part of the answer.
    const auto &selected = m_parts.store.selectedTestCase();
    return selected && !m_parts.runner.isRunning() && m_parts.results.runTime(selected->testCaseId()).has_value();
}

void TestCaseDetails::viewScreenshot(const QString &stepId)
{
    const auto &selected = m_parts.store.selectedTestCase();
    if (!selected)
        return;
    const int index = indexOfStep(stepId);
    const auto outcome = m_parts.results.step(selected->testCaseId(), stepId);
    // The step must still be in the selected test case, as its place there is passed on with the
    // picture.
    if (index < 0 || !outcome || outcome->screenshot.isEmpty())
        return;
    // Steps are numbered from 1 here, so the step at index 0 is passed as 1.
    m_parts.reports.viewScreenshot(outcome->screenshot, index + 1, outcome->failure);
}

void TestCaseDetails::exportReport()
{
    if (!canExportReport())
        return;
    // Works on a copy of the test case, and passes on the result of this one alone.
    const TestCase selected = *m_parts.store.selectedTestCase();
    m_parts.reports.exportReport({m_parts.results.caseResult(selected)});
}

} // namespace tevra
