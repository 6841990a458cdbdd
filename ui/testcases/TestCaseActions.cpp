#include "ui/testcases/TestCaseActions.h"

#include "core/AppContext.h"
#include "store/TestCaseStore.h"
#include "ui/sheets/NotificationSheets.h"
#include "ui/shell/RootNavigator.h"
#include "ui/testcases/RunSucceeded.h"
#include "ui/testcases/TestCaseTransfer.h"

namespace tevra {

namespace {

TestCaseStore &storeOf(AppContext &context)
{
    return context.holder<TestCaseStore>();
}

int openTestCaseDialog(AppContext &context, std::function<void(TestCaseStore &)> save)
{
    SheetContent content;
    content.component = QStringLiteral("TestCaseDialog");
    // The store reads the drafts before the dialog closes, since closing
    // clears them.
    content.actions.insert(QStringLiteral("save"), [&context, save = std::move(save)](int sheetId) {
        TestCaseStore &store = storeOf(context);
        if (!store.titleNotEmpty() || store.titleExists())
            return;
        save(store);
        context.holder<RootNavigator>().closeSheet(sheetId);
    });
    return showAdaptiveDialog(context, std::move(content), 0.5, [&context] { storeOf(context).clearDraft(); });
}

} // namespace

int openAddTestCaseDialog(AppContext &context)
{
    storeOf(context).beginAddTestCase();
    return openTestCaseDialog(context, [](TestCaseStore &store) { store.addTestCase(); });
}

int openEditTestCaseDialog(AppContext &context, const TestCase &testCase)
{
    storeOf(context).beginEditTestCase(testCase);
    // The record as it is at saving time, should it have changed meanwhile.
    return openTestCaseDialog(context, [id = testCase.testCaseId()](TestCaseStore &store) {
        store.editTestCaseWithId(id);
    });
}

QString testCaseDeletionMessage(qsizetype stepCount)
{
    QString message = QStringLiteral("Are you sure you want to delete the selected test case?");
    if (stepCount > 0)
        message += QStringLiteral("\nThis test case contains %1 step(s). This action cannot be undone.").arg(stepCount);
    return message;
}

int confirmTestCaseDeletion(AppContext &context, const TestCase &testCase)
{
    BottomNotification question;
    question.title = QStringLiteral("Delete Test Case");
    question.message = testCaseDeletionMessage(testCase.steps().size());
    question.type = BottomNotificationType::yesNo;
    question.onYes = [&context, testCase] { storeOf(context).deleteTestCase(testCase); };
    return openNotificationSheet(context, question);
}

int confirmStepDeletion(AppContext &context, const TestStep &step)
{
    BottomNotification question;
    question.title = QStringLiteral("Delete Test Step");
    question.message = QStringLiteral("Are you sure you want to delete the selected test step?");
    question.type = BottomNotificationType::yesNo;
    question.onYes = [&context, step] { storeOf(context).removeStep(step); };
    return openNotificationSheet(context, question);
}

void openTestCase(AppContext &context, const TestCase &testCase)
{
    storeOf(context).selectTestCase(testCase);
    context.holder<RootNavigator>().go(QString::fromLatin1(RootNavigator::kTestCaseDetails));
}

TestCaseActions::TestCaseActions(AppContext &context) : m_context(context) {}

TestCaseActions *TestCaseActions::create(QQmlEngine *engine, QJSEngine *)
{
    return AppContext::singletonFor<TestCaseActions>(engine);
}

void TestCaseActions::editDraftDescription(const QString &text)
{
    TestCaseStore &store = storeOf(m_context);
    if (text.size() <= maxDescriptionLength) {
        store.setDraftDescription(text);
        return;
    }
    // The field already shows the longer text; taking it first makes the
    // shortened draft a change the field hears about.
    store.setDraftDescription(text);
    store.setDraftDescription(text.left(maxDescriptionLength));
}

void TestCaseActions::addTestCase()
{
    if (storeOf(m_context).canAddTestCase())
        openAddTestCaseDialog(m_context);
}

void TestCaseActions::editTestCase(const QString &testCaseId)
{
    if (const auto testCase = storeOf(m_context).testCaseWithId(testCaseId))
        openEditTestCaseDialog(m_context, *testCase);
}

void TestCaseActions::deleteTestCase(const QString &testCaseId)
{
    if (const auto testCase = storeOf(m_context).testCaseWithId(testCaseId))
        confirmTestCaseDeletion(m_context, *testCase);
}

void TestCaseActions::openTestCase(const QString &testCaseId)
{
    if (const auto testCase = storeOf(m_context).testCaseWithId(testCaseId))
        tevra::openTestCase(m_context, *testCase);
}

void TestCaseActions::exportTestCase(const QString &testCaseId)
{
    m_context.holder<TestCaseTransfer>().exportTestCaseWithId(testCaseId);
}

void TestCaseActions::importTestCase()
{
    m_context.holder<TestCaseTransfer>().importTestCase();
}

void TestCaseActions::deleteStep(const QString &stepId)
{
    const auto &selected = storeOf(m_context).selectedTestCase();
    if (!selected)
        return;
    for (const TestStep &step : selected->steps()) {
        if (step.stepId() == stepId) {
            confirmStepDeletion(m_context, step);
            return;
        }
    }
}

void TestCaseActions::duplicateStep(const QString &stepId)
{
    storeOf(m_context).duplicateStepWithId(stepId);
}

void TestCaseActions::toggleStepEnabled(const QString &stepId)
{
    storeOf(m_context).toggleStepEnabledWithId(stepId);
}

void TestCaseActions::moveStep(int oldIndex, int newIndex)
{
    const auto &selected = storeOf(m_context).selectedTestCase();
    if (!selected)
        return;
    const int count = int(selected->steps().size());
    // A drop where the row already is changes nothing and writes nothing.
    if (oldIndex < 0 || oldIndex >= count || newIndex < 0 || newIndex > count || newIndex == oldIndex
        || newIndex == oldIndex + 1)
        return;
    storeOf(m_context).moveStep(oldIndex, newIndex);
}

void TestCaseActions::backToTestCases()
{
    m_context.holder<RootNavigator>().go(QString::fromLatin1(RootNavigator::kTestCaseList));
    m_context.holder<RunSucceeded>().set(false);
}

} // namespace tevra
