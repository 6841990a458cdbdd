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

    std::unique_ptr<AppContext> context;
    std::unique_ptr<AppRuntime> runtime;
};

} // namespace tevra::testing
