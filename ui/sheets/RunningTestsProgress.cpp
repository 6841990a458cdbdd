/*
 * Gives QML two numbers without storing either: each read asks the run's progress or the store
 * again. The connections made in the constructor only tell bindings when to read, the finished
 * count on progress changes and the total on a change of the selected test case.
 */
#include "ui/sheets/RunningTestsProgress.h"

#include "runner/RunProgress.h"
#include "store/TestCaseStore.h"
#include "ui/controls/QmlBackends.h"

namespace tevra {

RunningTestsProgress::RunningTestsProgress(Parts parts) : m_parts(parts)
{
    connect(&m_parts.progress, &RunProgress::valueChanged, this, &RunningTestsProgress::finishedChanged);
    connect(&m_parts.store, &TestCaseStore::selectedTestCaseChanged, this, &RunningTestsProgress::totalChanged);
}

RunningTestsProgress *RunningTestsProgress::create(QQmlEngine *engine, QJSEngine *)
{
    return providedBackend<RunningTestsProgress>(engine);
}

int RunningTestsProgress::finished() const
{
    return m_parts.progress.value();
}

int RunningTestsProgress::total() const
{
    return m_parts.store.selectedStepCount();
}

} // namespace tevra
