/*
 * Turns an operation's name into the matching call on the store, so that tests and a helper
 * process can do the same thing from the same word. The list of names feeds data-driven tests, and
 * the function looks the name up in a chain of comparisons. A new operation therefore needs both
 * an entry in the list and a branch.
 */
#pragma once

#include <QString>
#include <QStringList>

#include "model/Identifiers.h"
#include "model/StepForms.h"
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
    // A copy, so that it stays whole while the store replaces its own entries.
    const TestCase selected = *store.selectedTestCase();
    const QList<TestStep> steps = selected.steps();
    if (name == QLatin1StringView("add")) {
        store.addTestCase(QStringLiteral("Added"), QString());
    } else if (name == QLatin1StringView("edit")) {
        store.editTestCase(selected, QStringLiteral("Renamed"), selected.description());
    } else if (name == QLatin1StringView("delete")) {
        store.deleteTestCase(selected);
    } else if (name == QLatin1StringView("import")) {
        store.appendTestCase(TestCase(newTestCaseId(), QStringLiteral("Imported"), QString(), steps));
    } else if (name == QLatin1StringView("add step")) {
        StepDraft state;
        state.action = TevraTestAction::tap;
        state.elementType = TevraTestElementType::button;
        state.criteria = TevraTestCriteria::key;
        state.set(StepFieldId::key, QStringLiteral("added_step"));
        store.addStep(buildNewStep(state));
    } else if (name == QLatin1StringView("remove step")) {
        store.removeStep(steps.first());
    } else if (name == QLatin1StringView("toggle step")) {
        store.toggleStepEnabled(steps.first());
    } else if (name == QLatin1StringView("duplicate step")) {
        store.duplicateStep(steps.first());
    } else if (name == QLatin1StringView("move step")) {
        // The target counts positions before the step is taken out, so the size means the end: k0
        // k1 k2 becomes k1 k2 k0.
        store.moveStep(0, int(steps.size()));
    } else {
        // Aborts, so a listed name without a branch cannot pass as an operation that did nothing.
        qFatal("no user operation named %s", qPrintable(name));
    }
}

} // namespace tevra::testing
