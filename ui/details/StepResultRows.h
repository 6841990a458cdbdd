#pragma once

#include <QIdentityProxyModel>
#include <QString>

namespace tevra {

class RunResults;
class StepListModel;
class TestCaseStore;

// "Passed · 0.42 s": a step's outcome in its latest run and how long its
// command took, as its row shows it; "Skipped" for a disabled step the run
// passed over, empty when the latest run did not reach the step.
QString stepResultText(const RunResults &results, const QString &testCaseId, const QString &stepId);

// The selected test case's steps with what their latest run did: the rows
// of StepListModel plus `resultText`, `hasScreenshot` and `failureText`, shown while the
// step's status still holds its result.
class StepResultRows : public QIdentityProxyModel {
    Q_OBJECT
public:
    enum Role {
        ResultTextRole = Qt::UserRole + 100,
        HasScreenshotRole,
        // Why the step failed, as the log gives it; empty unless it failed.
        FailureTextRole,
    };

    StepResultRows(StepListModel &steps, TestCaseStore &store, RunResults &results);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QString selectedId() const;

    TestCaseStore &m_store;
    RunResults &m_results;
};

} // namespace tevra
