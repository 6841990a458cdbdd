#pragma once

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "model/StepForms.h"
#include "store/TestCaseStore.h"
#include "support/AppWindow.h"
#include "ui/details/StepEditor.h"
#include "ui/testcases/TestCaseForm.h"

namespace tevra::testing {

// The real window on virtual time with a loaded preferences store, showing
// one of the authoring pages.
struct AuthoringWindow : AppWindow {
    explicit AuthoringWindow(std::optional<bool> dark = std::nullopt)
        : AppWindow(Setup{.configure =
                              [](ProgramOptions &chosen) { chosen.startup = StartupOptions{ServiceOptions{}, QUrl()}; },
                          .dark = dark})
    {
    }

    bool show(const QString &location)
    {
        if (!AppWindow::show() || !startApp())
            return false;
        navigator().go(location);
        return true;
    }

    TestCaseStore &store() { return context->testCaseStore(); }

    bool waitFor(const QString &objectName) { return waitForObject(objectName); }
    void settle() { play(); }
    void type(const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(window(), c.toLatin1());
    }

    // A test case added the way the dialog adds one.
    void addTestCase(const QString &title)
    {
        store().addTestCase(title, QString());
    }

    // What an open sheet was handed under `name` (a dialog's form or editor),
    // the topmost sheet first; null when no open sheet has one.
    template <typename T>
    T *sheetObject(const QString &name)
    {
        const auto &entries = navigator().sheets()->entries();
        for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
            if (T *object = it->content.properties.value(name).template value<T *>())
                return object;
        }
        return nullptr;
    }
    // The open add/edit dialog's form, and the open step editor dialog's editor.
    TestCaseForm *testCaseForm() { return sheetObject<TestCaseForm>(QStringLiteral("draft")); }
    StepEditor *stepEditor() { return sheetObject<StepEditor>(QStringLiteral("editor")); }

    // Presses the button that opens the add/edit dialog and waits until the
    // dialog has settled.
    bool openTestCaseDialog(const QString &button)
    {
        if (!driver().click(button) || !waitFor(QStringLiteral("testCaseDialog")))
            return false;
        settle();
        return true;
    }

    // Puts a test case "Checkout" with these steps into the store and selects it.
    void selectTestCase(const QList<TestStep> &steps)
    {
        const TestCase testCase(QStringLiteral("case-1"), QStringLiteral("Checkout"), QString(), steps);
        store().appendTestCase(testCase);
        store().selectTestCase(testCase);
    }

    // The card of the row "Step n", the item that carries the row's look.
    QQuickItem *stepCard(int step)
    {
        QQuickItem *row = driver().findByAccessibleName(QStringLiteral("Step %1").arg(step));
        if (!row)
            return nullptr;
        for (QQuickItem *child : row->childItems()) {
            if (child->objectName() == QLatin1StringView("stepCard"))
                return child;
        }
        return nullptr;
    }

};

// A step tapping the button with the key.
inline TestStep tapButtonStep(const QString &key)
{
    StepDraft state;
    state.action = TevraTestAction::tap;
    state.elementType = TevraTestElementType::button;
    state.criteria = TevraTestCriteria::key;
    state.set(StepFieldId::key, key);
    return buildNewStep(state);
}

} // namespace tevra::testing
