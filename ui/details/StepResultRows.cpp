/*
 * Adds the latest run's outcome to the step rows without storing anything itself: a row's step id
 * and the selected test case look the outcome up whenever a view asks. Changed results or another
 * selection only signal the three added roles, and the views then read them again. Other roles
 * pass straight through to the step list.
 */
#include "ui/details/StepResultRows.h"

#include "runner/RunResults.h"
#include "store/StepListModel.h"
#include "store/TestCaseStore.h"

namespace tevra {

QString stepResultText(const RunResults &results, const QString &testCaseId, const QString &stepId)
{
    const auto outcome = results.step(testCaseId, stepId);
    if (!outcome)
        return {};
    // Hundredths from a tenth of a second up, thousandths below: a command
    // answered in 4 ms reads "0.004 s", not "0.00 s".
    const qint64 millis = outcome->took.count();
    // The unit is appended to the measured branch alone. 420 ms reads "0.42 s", 99 ms reads "0.099
    // s", and 0 ms gets the fixed text.
    const QString seconds = millis == 0 ? QStringLiteral("< 0.001 s")
                                        : QString::number(double(millis) / 1000.0, 'f', millis >= 100 ? 2 : 3)
            + QStringLiteral(" s");
    switch (outcome->kind) {
    case StepResult::Kind::passed:
        return QStringLiteral("Passed · ") + seconds;
    case StepResult::Kind::failed:
        return QStringLiteral("Failed · ") + seconds;
    case StepResult::Kind::skipped:
        return QStringLiteral("Skipped");
    }
    return {};
}

StepResultRows::StepResultRows(StepListModel &steps, TestCaseStore &store, RunResults &results)
    : m_store(store), m_results(results)
{
    setSourceModel(&steps);
    connect(&m_results, &RunResults::changed, this, [this](const QString &testCaseId) {
        // Results for another test case are not on show, and without rows the last index would be
        // row -1.
        if (testCaseId != selectedId() || rowCount() == 0)
            return;
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 0), {ResultTextRole, HasScreenshotRole, FailureTextRole});
    });
    connect(&m_store, &TestCaseStore::selectedTestCaseChanged, this, [this] {
        if (rowCount() > 0)
            Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 0), {ResultTextRole, HasScreenshotRole, FailureTextRole});
    });
}

QString StepResultRows::selectedId() const
{
    const auto &selected = m_store.selectedTestCase();
    // Without a selection the id is empty.
    return selected ? selected->testCaseId() : QString();
}

QVariant StepResultRows::data(const QModelIndex &index, int role) const
{
    if (role != ResultTextRole && role != HasScreenshotRole && role != FailureTextRole)
        return QIdentityProxyModel::data(index, role);
    // Results the user has cleared (Dismiss, Done) no longer show.
    const QString status = QIdentityProxyModel::data(index, StepListModel::StatusRole).toString();
    // The step's status decides whether a result shows, even when m_results still has an outcome.
    // The empty answer keeps the role's type, a bool or a string, for the views.
    if (status != QLatin1StringView("success") && status != QLatin1StringView("error"))
        return role == HasScreenshotRole ? QVariant(false) : QVariant(QString());
    const QString stepId = QIdentityProxyModel::data(index, StepListModel::StepIdRole).toString();
    if (role == ResultTextRole)
        return stepResultText(m_results, selectedId(), stepId);
    const auto outcome = m_results.step(selectedId(), stepId);
    if (role == FailureTextRole)
        return outcome && outcome->kind == StepResult::Kind::failed ? outcome->failure : QString();
    // A step without an outcome also answers false.
    return outcome && !outcome->screenshot.isEmpty();
}

QHash<int, QByteArray> StepResultRows::roleNames() const
{
    QHash<int, QByteArray> names = QIdentityProxyModel::roleNames();
    names.insert(ResultTextRole, "resultText");
    names.insert(HasScreenshotRole, "hasScreenshot");
    names.insert(FailureTextRole, "failureText");
    return names;
}

} // namespace tevra
