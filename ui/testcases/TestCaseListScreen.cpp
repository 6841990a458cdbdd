#include "ui/testcases/TestCaseListScreen.h"

#include "store/TestCaseStore.h"
#include "ui/controls/QmlBackends.h"
#include "ui/testcases/TestCaseActions.h"
#include "ui/testcases/TestCaseTransfer.h"

namespace tevra {

TestCaseListScreen::TestCaseListScreen(Parts parts) : m_parts(parts)
{
    connect(&m_parts.store, &TestCaseStore::testCasesChanged, this, &TestCaseListScreen::testCasesChanged);
}

TestCaseListScreen *TestCaseListScreen::create(QQmlEngine *engine, QJSEngine *)
{
    return backendNamed<TestCaseListScreen>(engine, "TestCaseListScreen");
}

TestCaseListModel *TestCaseListScreen::testCases() const
{
    return m_parts.store.testCaseModel();
}

int TestCaseListScreen::testCaseCount() const
{
    return m_parts.store.testCaseCount();
}

bool TestCaseListScreen::canAddTestCase() const
{
    return m_parts.store.canAddTestCase();
}

void TestCaseListScreen::addTestCase()
{
    if (canAddTestCase())
        openAddTestCaseDialog(m_parts.navigator, m_parts.store);
}

void TestCaseListScreen::importTestCase()
{
    m_parts.transfer.importTestCase();
}

void TestCaseListScreen::openTestCase(const QString &testCaseId)
{
    if (const auto testCase = m_parts.store.testCaseWithId(testCaseId))
        tevra::openTestCase(m_parts.navigator, m_parts.store, *testCase);
}

void TestCaseListScreen::editTestCase(const QString &testCaseId)
{
    if (const auto testCase = m_parts.store.testCaseWithId(testCaseId))
        openEditTestCaseDialog(m_parts.navigator, m_parts.store, *testCase);
}

void TestCaseListScreen::deleteTestCase(const QString &testCaseId)
{
    if (const auto testCase = m_parts.store.testCaseWithId(testCaseId))
        confirmTestCaseDeletion(m_parts.navigator, m_parts.store, *testCase);
}

void TestCaseListScreen::exportTestCase(const QString &testCaseId)
{
    m_parts.transfer.exportTestCaseWithId(testCaseId);
}

} // namespace tevra
