#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

#include "model/Records.h"

namespace tevra {

class AppContext;

// The add/edit test case dialog. Saving adds (or edits) the test case and
// closes the dialog; closing it in any way clears the drafts.
int openAddTestCaseDialog(AppContext &context);
int openEditTestCaseDialog(AppContext &context, const TestCase &testCase);

// The delete confirmations; "Yes" deletes.
QString testCaseDeletionMessage(qsizetype stepCount);
int confirmTestCaseDeletion(AppContext &context, const TestCase &testCase);
int confirmStepDeletion(AppContext &context, const TestStep &step);

// Selects the test case, then shows its details.
void openTestCase(AppContext &context, const TestCase &testCase);

// The list and details pages' buttons, which know test cases and steps by
// identifier. An identifier that is no longer there does nothing.
class TestCaseActions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit TestCaseActions(AppContext &context);
    static TestCaseActions *create(QQmlEngine *engine, QJSEngine *);

    static constexpr int maxTitleLength = 50;
    static constexpr int maxDescriptionLength = 100;

    // The description field's edits: the store's draft takes at most
    // maxDescriptionLength characters, and the field follows what it took.
    Q_INVOKABLE void editDraftDescription(const QString &text);

    // "Add Test Case" and "Create First Test Case"; nothing at the limit.
    Q_INVOKABLE void addTestCase();
    Q_INVOKABLE void editTestCase(const QString &testCaseId);
    Q_INVOKABLE void deleteTestCase(const QString &testCaseId);
    Q_INVOKABLE void openTestCase(const QString &testCaseId);
    Q_INVOKABLE void exportTestCase(const QString &testCaseId);
    Q_INVOKABLE void importTestCase();

    Q_INVOKABLE void deleteStep(const QString &stepId);
    Q_INVOKABLE void duplicateStep(const QString &stepId);
    Q_INVOKABLE void toggleStepEnabled(const QString &stepId);
    // Reorderable-list positions: newIndex counts before the removal.
    Q_INVOKABLE void moveStep(int oldIndex, int newIndex);
    // "Back to My Test Cases": the list, with the selection kept.
    Q_INVOKABLE void backToTestCases();

private:
    AppContext &m_context;
};

} // namespace tevra
