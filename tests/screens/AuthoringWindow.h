#pragma once

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "app/AnimationRuntime.h"
#include "app/AppContext.h"
#include "app/AppRuntime.h"
#include "app/Appearance.h"
#include "app/RootNavigator.h"
#include "app/Startup.h"
#include "app/settings/SettingsStore.h"
#include "model/StepBuilder.h"
#include "store/TestCaseStore.h"
#include "support/Await.h"
#include "support/QuickDriver.h"
#include "support/TestSettings.h"

namespace tevra::testing {

// The real window on virtual time with a loaded preferences store, showing
// one of the authoring pages.
struct AuthoringWindow {
    explicit AuthoringWindow(std::optional<bool> dark = std::nullopt) : context(makeTestContext())
    {
        context->install(std::make_unique<AppStartup>(*context, StartupOptions{ServiceOptions{}, QUrl()}));
        context->holder<Appearance>().setOverride(dark);
        await(context->holder<SettingsStore>().load());
        QCoro::waitFor(context->holder<AnimationRuntime>().initialize());
        runtime = std::make_unique<AppRuntime>(*context);
    }

    bool show(const QString &location)
    {
        if (!runtime->load())
            return false;
        runtime->window()->resize(1200, 800);
        if (!QTest::qWaitForWindowExposed(runtime->window()))
            return false;
        context->holder<AppStartup>().start();
        if (!QTest::qWaitFor([&] { return context->holder<AppStartup>().isRunning(); }))
            return false;
        navigator().go(location);
        return true;
    }

    RootNavigator &navigator() { return context->holder<RootNavigator>(); }
    TestCaseStore &store() { return context->holder<TestCaseStore>(); }
    QuickDriver driver() { return QuickDriver(runtime->window()); }
    QQuickWindow *window() { return runtime->window(); }

    bool waitFor(const QString &objectName)
    {
        return QTest::qWaitFor([&] { return driver().findByObjectName(objectName) != nullptr; });
    }
    // Waits for an item by accessible name and for entrances to settle.
    QQuickItem *waitForName(const QString &name)
    {
        QQuickItem *item = nullptr;
        (void)QTest::qWaitFor([&] { return (item = driver().findByAccessibleName(name)) != nullptr; });
        return item;
    }
    void settle() { QTest::qWait(600); }

    void type(const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(window(), c.toLatin1());
    }

    // A test case added the way the dialog adds one.
    void addTestCase(const QString &title)
    {
        store().beginAddTestCase();
        store().setDraftTitle(title);
        store().addTestCase();
    }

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
            if (child->objectName() == QLatin1String("stepCard"))
                return child;
        }
        return nullptr;
    }

    std::unique_ptr<AppContext> context;
    std::unique_ptr<AppRuntime> runtime;
};

// A step tapping the button with the key.
inline TestStep tapButtonStep(const QString &key)
{
    StepEditorState state;
    state.action = TevraTestAction::tap;
    state.elementType = TevraTestElementType::button;
    state.criteria = TevraTestCriteria::key;
    state.keyText = key;
    return buildNewStep(state);
}

} // namespace tevra::testing
