#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include "model/Records.h"
#include "store/SyncedListModel.h"

namespace tevra {

// The store's test cases, one row each, in list order.
class TestCaseListModel : public SyncedListModel {
    Q_OBJECT
public:
    enum Role {
        TestCaseIdRole = Qt::UserRole + 1, // text
        TitleRole,                         // text
        DescriptionRole,                   // text
        StepCountRole,                     // int
        StatusRole,                        // stored name of TevraTestCaseStatus ("none", "running", ...)
        RunStateRole,                      // "Not run", "Running", "Passed", "Failed", from the steps too
    };
    Q_ENUM(Role)

    using SyncedListModel::SyncedListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<TestCase> &testCases() const { return m_rows; }
    void follow(const QList<TestCase> &testCases);

private:
    QList<TestCase> m_rows;
};

// What a test case's card says of its latest run: "Passed" once it passed,
// "Failed" when a step failed (the test case itself stays running then),
// "Running" while a step runs, "Not run" otherwise.
QString runStateText(const TestCase &testCase);

} // namespace tevra
