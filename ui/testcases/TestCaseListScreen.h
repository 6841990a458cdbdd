#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

#include "store/TestCaseModels.h"

namespace tevra {

class RootNavigator;
class TestCaseStore;
class TestCaseTransfer;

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
public:
    // What the screen works with. Dialogs and sheets open on the navigator.
    struct Parts {
        RootNavigator &navigator;
        TestCaseStore &store;
        TestCaseTransfer &transfer;
    };
    explicit TestCaseListScreen(Parts parts);
    static TestCaseListScreen *create(QQmlEngine *engine, QJSEngine *);

    TestCaseListModel *testCases() const;
    int testCaseCount() const;
    bool canAddTestCase() const;

    // "Add Test Case" and "Create First Test Case"; nothing at the limit.
    Q_INVOKABLE void addTestCase();
    Q_INVOKABLE void importTestCase();
    Q_INVOKABLE void openTestCase(const QString &testCaseId);
    Q_INVOKABLE void editTestCase(const QString &testCaseId);
    // Asks first.
    Q_INVOKABLE void deleteTestCase(const QString &testCaseId);
    Q_INVOKABLE void exportTestCase(const QString &testCaseId);

Q_SIGNALS:
    void testCasesChanged();

private:
    Parts m_parts;
};

} // namespace tevra
