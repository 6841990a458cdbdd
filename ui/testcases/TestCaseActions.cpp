#include "ui/testcases/TestCaseActions.h"

#include <QJSEngine>
#include <QPointer>

#include "core/AppContext.h"
#include "store/TestCaseStore.h"
#include "ui/sheets/NotificationSheets.h"
#include "ui/shell/RootNavigator.h"
#include "ui/testcases/TestCaseForm.h"

namespace tevra {

namespace {

TestCaseStore &storeOf(AppContext &context)
{
    return context.holder<TestCaseStore>();
}

// The form goes once the dialog has closed, after the dialog's items, which
// still read it while they go. The navigator keeps it should the program
// end with the dialog open.
int openTestCaseDialog(AppContext &context, TestCaseForm *form)
{
    RootNavigator &navigator = context.holder<RootNavigator>();
    form->setParent(&navigator);
    QJSEngine::setObjectOwnership(form, QJSEngine::CppOwnership);
    const QPointer<TestCaseForm> guarded(form);
    SheetContent content;
    content.component = QStringLiteral("TestCaseDialog");
    content.properties.insert(QStringLiteral("draft"), QVariant::fromValue(form));
    content.actions.insert(QStringLiteral("save"), [&navigator, guarded](int sheetId) {
        if (guarded && guarded->save())
            navigator.closeSheet(sheetId);
    });
    return showAdaptiveDialog(context, std::move(content), 0.5, [guarded] {
        if (guarded)
            guarded->deleteLater();
    });
}

} // namespace

int openAddTestCaseDialog(AppContext &context)
{
    return openTestCaseDialog(context, new TestCaseForm(storeOf(context)));
}

int openEditTestCaseDialog(AppContext &context, const TestCase &testCase)
{
    storeOf(context).selectTestCase(testCase);
    return openTestCaseDialog(context, new TestCaseForm(storeOf(context), testCase));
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

} // namespace tevra
