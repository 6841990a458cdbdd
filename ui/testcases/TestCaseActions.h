#pragma once

#include <QString>

#include "model/Records.h"

namespace tevra {

class RootNavigator;
class TestCaseStore;

// The add/edit test case dialog, with a form made for it (which goes when
// it closes). Saving adds (or edits) the test case in `store` and closes the
// dialog. Editing selects the test case first.
int openAddTestCaseDialog(RootNavigator &navigator, TestCaseStore &store);
int openEditTestCaseDialog(RootNavigator &navigator, TestCaseStore &store, const TestCase &testCase);

// The delete confirmations; "Yes" deletes from `store`.
QString testCaseDeletionMessage(qsizetype stepCount);
int confirmTestCaseDeletion(RootNavigator &navigator, TestCaseStore &store, const TestCase &testCase);
int confirmStepDeletion(RootNavigator &navigator, TestCaseStore &store, const TestStep &step);

// Selects the test case, then shows its details.
void openTestCase(RootNavigator &navigator, TestCaseStore &store, const TestCase &testCase);

} // namespace tevra
