#pragma once

#include <QString>

#include "model/Records.h"

namespace tevra {

class AppContext;

// The add/edit test case dialog, with a form made for it (which goes when
// it closes). Saving adds (or edits) the test case and closes the dialog.
// Editing selects the test case first.
int openAddTestCaseDialog(AppContext &context);
int openEditTestCaseDialog(AppContext &context, const TestCase &testCase);

// The delete confirmations; "Yes" deletes.
QString testCaseDeletionMessage(qsizetype stepCount);
int confirmTestCaseDeletion(AppContext &context, const TestCase &testCase);
int confirmStepDeletion(AppContext &context, const TestStep &step);

// Selects the test case, then shows its details.
void openTestCase(AppContext &context, const TestCase &testCase);

} // namespace tevra
