#include "ui/details/TestCaseDetails.h"

#include "connection/ConnectivityStatus.h"
#include "core/AppContext.h"
#include "runner/TestRunner.h"
#include "store/TestCaseStore.h"
#include "ui/details/StepEditor.h"
#include "ui/testcases/TestCaseActions.h"

#include <algorithm>
#include <cmath>

namespace tevra {

int reorderDropPosition(int from, double rowTop, double pitch, int count)
{
    if (count <= 0 || pitch <= 0 || from < 0 || from >= count)
        return from;
    const double originalTop = from * pitch;
    if (rowTop < originalTop) {
        // Moving up: before the first row whose middle lies below the top edge.
        const int position = int(std::ceil(rowTop / pitch - 0.5));
        return std::clamp(position, 0, from);
    }
    // Moving down: after the last row whose middle lies above the bottom edge.
    const double bottom = rowTop + pitch;
    const int position = int(std::floor(bottom / pitch - 0.5)) + 1;
    return std::clamp(position, from + 1, count);
}

TestCaseDetails::TestCaseDetails(AppContext &context) : m_context(context)
{
    connect(&context.holder<TestCaseStore>(), &TestCaseStore::selectedTestCaseChanged, this,
            &TestCaseDetails::changed);
    connect(&context.holder<TestRunner>(), &TestRunner::isRunningChanged, this, &TestCaseDetails::changed);
    connect(&context.holder<CurrentConnectivity>(), &CurrentConnectivity::changed, this, &TestCaseDetails::changed);
}

TestCaseDetails *TestCaseDetails::create(QQmlEngine *engine, QJSEngine *)
{
    return AppContext::singletonFor<TestCaseDetails>(engine);
}

bool TestCaseDetails::canAddStep() const
{
    TestCaseStore &store = m_context.holder<TestCaseStore>();
    return !m_context.holder<TestRunner>().isRunning() && store.hasSelection() && store.selectedHasRoomForStep();
}

bool TestCaseDetails::canRunSteps() const
{
    return !m_context.holder<TestRunner>().isRunning() && m_context.holder<TestCaseStore>().selectedStepCount() > 0
        && m_context.holder<CurrentConnectivity>().isConnected();
}

void TestCaseDetails::addStep()
{
    if (canAddStep())
        openStepEditor(m_context);
}

void TestCaseDetails::runSteps()
{
    if (!canRunSteps())
        return;
    if (const std::optional<TestCase> selected = m_context.holder<TestCaseStore>().selectedTestCase())
        m_context.holder<TestRunner>().run(*selected);
}

int TestCaseDetails::indexOfStep(const QString &stepId) const
{
    const auto &selected = m_context.holder<TestCaseStore>().selectedTestCase();
    if (!selected)
        return -1;
    const auto &steps = selected->steps();
    for (qsizetype i = 0; i < steps.size(); ++i) {
        if (steps[i].stepId() == stepId)
            return int(i);
    }
    return -1;
}

void TestCaseDetails::dropStep(const QString &stepId, double rowTop, double pitch)
{
    const int from = indexOfStep(stepId);
    const int count = m_context.holder<TestCaseStore>().selectedStepCount();
    if (from >= 0)
        m_context.holder<TestCaseActions>().moveStep(from, reorderDropPosition(from, rowTop, pitch, count));
}

void TestCaseDetails::shiftStep(const QString &stepId, int by)
{
    const int index = indexOfStep(stepId);
    const int count = m_context.holder<TestCaseStore>().selectedStepCount();
    const int target = index + by;
    if (index < 0 || by == 0 || target < 0 || target >= count)
        return;
    m_context.holder<TestCaseActions>().moveStep(index, by < 0 ? target : target + 1);
}

} // namespace tevra
