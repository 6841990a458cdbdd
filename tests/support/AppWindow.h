#pragma once

#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "app/AppRuntime.h"
#include "app/Startup.h"
#include "core/AppContext.h"
#include "core/Clock.h"
#include "core/SettingsStore.h"
#include "support/Await.h"
#include "support/QuickDriver.h"
#include "support/TestSettings.h"
#include "ui/controls/AnimationRuntime.h"
#include "ui/controls/Appearance.h"
#include "ui/shell/RootNavigator.h"

namespace tevra::testing {

// What a GUI test asks of its window before it is built (the fields are
// named where they are given: Setup{.dark = true}).
struct AppWindowSetup {
    // Installs holders in place of the ones the context would build
    // (start-up options, queued file dialogs, a documentation opener).
    std::function<void(AppContext &)> install{};
    // Light or dark; none follows the desktop.
    std::optional<bool> dark{};
    // Off when the test runs start-up itself, which does both.
    bool loadPreferences = true;
    bool findScenes = true;
    // After the preferences are loaded, before the engine is built.
    std::function<void(AppContext &)> prepare{};
};

// The app's real window on virtual time, built the way every GUI test
// builds it: a test context; the holders the test puts in place before
// anything reads them; the light or dark look; the preferences loaded and
// the animation scenes found (as start-up does before anything shows); then
// the runtime with its QML engine. The window itself comes with show().
class AppWindow {
public:
    using Setup = AppWindowSetup;

    AppWindow() : AppWindow(Setup{}) {}
    explicit AppWindow(Setup setup) : context(makeTestContext())
    {
        if (setup.install)
            setup.install(*context);
        context->holder<Appearance>().setOverride(setup.dark);
        if (setup.loadPreferences)
            await(context->holder<SettingsStore>().load());
        if (setup.prepare)
            setup.prepare(*context);
        if (setup.findScenes)
            QCoro::waitFor(context->holder<AnimationRuntime>().initialize());
        runtime = std::make_unique<AppRuntime>(*context);
    }
    ~AppWindow()
    {
        // The engine first: its items still read the holders as they go.
        runtime.reset();
        context.reset();
    }
    AppWindow(const AppWindow &) = delete;
    AppWindow &operator=(const AppWindow &) = delete;

    // Loads Main.qml and waits until the window is on screen, at `size`
    // (none keeps the size the window opens with).
    bool show(std::optional<QSize> size = QSize(1200, 800))
    {
        if (!runtime->load())
            return false;
        if (size)
            runtime->window()->resize(*size);
        return QTest::qWaitForWindowExposed(runtime->window());
    }
    bool show(QSize size) { return show(std::optional<QSize>(size)); }
    // Runs start-up and waits until the app is past its logo and splash.
    bool startApp()
    {
        context->holder<AppStartup>().start();
        return QTest::qWaitFor([this] { return context->holder<AppStartup>().isRunning(); });
    }

    QQuickWindow *window() const { return runtime->window(); }
    QuickDriver driver() const { return QuickDriver(runtime->window()); }
    RootNavigator &navigator() { return context->holder<RootNavigator>(); }
    VirtualClock &clock() { return static_cast<VirtualClock &>(context->clock()); }

    bool waitForObject(const QString &objectName)
    {
        return QTest::qWaitFor([&] { return driver().findByObjectName(objectName) != nullptr; });
    }
    QQuickItem *waitForName(const QString &name)
    {
        QQuickItem *item = nullptr;
        (void)QTest::qWaitFor([&] { return (item = driver().findByAccessibleName(name)) != nullptr; });
        return item;
    }

    std::unique_ptr<AppContext> context;
    std::unique_ptr<AppRuntime> runtime;
};

} // namespace tevra::testing
