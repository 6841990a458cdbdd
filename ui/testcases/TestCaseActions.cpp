/*
 * Turns requests on test cases and steps into dialogs, confirmation sheets and navigation.
 * Selecting happens at once, while saving and deleting are left to callbacks handed to the sheet.
 * Those callbacks use the store by reference, directly or through the form, so it must outlive any
 * sheet opened here.
 */
#include "ui/testcases/TestCaseActions.h"

#include "store/TestCaseStore.h"
#include "ui/sheets/NotificationSheets.h"
#include "ui/shell/RootNavigator.h"
#include "ui/testcases/TestCaseForm.h"

namespace tevra {

namespace {

int openTestCaseDialog(RootNavigator &navigator, TestCaseForm *form)
{
    // The callback holds the bare form pointer, so the form must live for as long as the dialog
    // can call it. Its result is false when save() stored nothing.
    return showDialogWithBackend(navigator, QStringLiteral("TestCaseDialog"), QStringLiteral("draft"), form,
                                 [form] { return form->save(); });
}

} // namespace

int openAddTestCaseDialog(RootNavigator &navigator, TestCaseStore &store)
{
    return openTestCaseDialog(navigator, new TestCaseForm(store));
}

int openEditTestCaseDialog(RootNavigator &navigator, TestCaseStore &store, const TestCase &testCase)
{
    // The selection stays even if the dialog is closed without saving; nothing here restores the
    // earlier one.
    store.selectTestCase(testCase);
    return openTestCaseDialog(navigator, new TestCaseForm(store, testCase));
}

QString testCaseDeletionMessage(qsizetype stepCount)
{
    QString message = QStringLiteral("Are you sure you want to delete the selected test case?");
    // With 3 steps a second line says "contains 3 step(s)"; with 0 the question stands alone.
    if (stepCount > 0)
        message += QStringLiteral("\nThis test case contains %1 step(s). This action cannot be undone.").arg(stepCount);
    return message;
}

int confirmTestCaseDeletion(RootNavigator &navigator, TestCaseStore &store, const TestCase &testCase)
{
    BottomNotification question;
    question.title = QStringLiteral("Delete Test Case");
    question.message = testCaseDeletionMessage(testCase.steps().size());
    question.type = BottomNotificationType::yesNo;
    // The test case is copied because the caller's reference may be gone by the time "Yes" is
    // tapped.
    question.onYes = [&store, testCase] { store.deleteTestCase(testCase); };
    return openNotificationSheet(navigator, question);
}

int confirmStepDeletion(RootNavigator &navigator, TestCaseStore &store, const TestStep &step)
{
    BottomNotification question;
    question.title = QStringLiteral("Delete Test Step");
    question.message = QStringLiteral("Are you sure you want to delete the selected test step?");
    question.type = BottomNotificationType::yesNo;
    question.onYes = [&store, step] { store.removeStep(step); };
    return openNotificationSheet(navigator, question);
}

void openTestCase(RootNavigator &navigator, TestCaseStore &store, const TestCase &testCase)
{
    // Selected first because go() signals the new location at once, and handlers should find the
    // selection already made.
    store.selectTestCase(testCase);
    navigator.go(QString::fromLatin1(RootNavigator::kTestCaseDetails));
}

} // namespace tevra
