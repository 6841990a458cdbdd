#include "store/TestCaseListModel.h"

#include "model/Enums.h"

namespace tevra {

int TestCaseListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant TestCaseListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const TestCase &testCase = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return testCase.title();
    case TestCaseIdRole:
        return testCase.testCaseId();
    case DescriptionRole:
        return testCase.description();
    case StepCountRole:
        return int(testCase.steps().size());
    case StatusRole:
        return nameOf(testCase.status());
    case RunStateRole:
        return runStateText(testCase);
    default:
        return {};
    }
}

QHash<int, QByteArray> TestCaseListModel::roleNames() const
{
    return {
        {Qt::DisplayRole, "display"},
        {TestCaseIdRole, "testCaseId"},
        {TitleRole, "title"},
        {DescriptionRole, "description"},
        {StepCountRole, "stepCount"},
        {StatusRole, "status"},
        {RunStateRole, "runState"},
    };
}

void TestCaseListModel::follow(const QList<TestCase> &testCases)
{
    syncTo(m_rows, testCases, [](const TestCase &testCase) { return testCase.testCaseId(); });
}

QString runStateText(const TestCase &testCase)
{
    if (testCase.status() == TevraTestCaseStatus::success)
        return QStringLiteral("Passed");
    bool running = false;
    for (const TestStep &step : testCase.steps()) {
        if (step.status() == TevraTestStepStatus::error || testCase.status() == TevraTestCaseStatus::error)
            return QStringLiteral("Failed");
        running = running || step.status() == TevraTestStepStatus::running;
    }
    if (running || testCase.status() == TevraTestCaseStatus::running)
        return QStringLiteral("Running");
    return QStringLiteral("Not run");
}

} // namespace tevra
