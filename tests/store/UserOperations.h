#pragma once

#include <QString>
#include <QStringList>

#include "model/Identifiers.h"
#include "model/StepEditorState.h"
#include "store/TestCaseStore.h"

namespace tevra::testing {

// What a user can do to the stored list, by name, each done as the views do
// it. The store must have a test case selected that has at least two steps.
inline QStringList userOperationNames()
{
    return {QStringLiteral("add"), QStringLiteral("edit"), QStringLiteral("delete"),
            QStringLiteral("import"), QStringLiteral("add step"), QStringLiteral("remove step"),
            QStringLiteral("toggle step"), QStringLiteral("duplicate step"), QStringLiteral("move step")};
}

inline void applyUserOperation(TestCaseStore &store, const QString &name)
{
    const TestCase selected = *store.selectedTestCase();
    const QList<TestStep> steps = selected.steps();
    if (name == QLatin1String("add")) {
        store.addTestCase(QStringLiteral("Added"), QString());
    } else if (name == QLatin1String("edit")) {
        store.editTestCase(selected, QStringLiteral("Renamed"), selected.description());
    } else if (name == QLatin1String("delete")) {
        store.deleteTestCase(selected);
    } else if (name == QLatin1String("import")) {
        store.appendTestCase(TestCase(newTestCaseId(), QStringLiteral("Imported"), QString(), steps));
    } else if (name == QLatin1String("add step")) {
        StepEditorState state;
        state.action = TevraTestAction::tap;
        state.elementType = TevraTestElementType::button;
        state.criteria = TevraTestCriteria::key;
        state.keyText = QStringLiteral("added_step");
        store.addStep(state);
    } else if (name == QLatin1String("remove step")) {
        store.removeStep(steps.first());
    } else if (name == QLatin1String("toggle step")) {
        store.toggleStepEnabled(steps.first());
    } else if (name == QLatin1String("duplicate step")) {
        store.duplicateStep(steps.first());
    } else if (name == QLatin1String("move step")) {
        store.moveStep(0, int(steps.size()));
    } else {
        qFatal("no user operation named %s", qPrintable(name));
    }
}

} // namespace tevra::testing
