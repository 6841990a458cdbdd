#pragma once

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>
#include <QTest>
#include <QTimer>
#include <QtQuickTest/quicktest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "app/AppRuntime.h"
#include "app/Startup.h"
#include "app/Program.h"
#include "core/SettingsStore.h"
#include "core/ShowAnalyticsConsent.h"
#include "core/VirtualClock.h"
#include "support/Await.h"
#include "support/QuickDriver.h"
#include "support/TestSettings.h"
#include "ui/controls/AnimationRuntime.h"
#include "ui/controls/Appearance.h"
#include "ui/controls/ClockAnimationDriver.h"
#include "ui/shell/RootNavigator.h"

namespace tevra::testing {

// What a GUI test asks of its window before it is built (the fields are
// named where they are given: Setup{.dark = true}).
struct AppWindowSetup {
    // Picks variants before anything is built (start-up options, queued
    // file dialogs, a documentation opener).
    std::function<void(ProgramOptions &)> configure{};
    // Light or dark; none follows the desktop.
    std::optional<bool> dark{};
    // Off when the test runs start-up itself, which does both.
    bool loadPreferences = true;
    // With the preferences: the consent prompt was answered on an earlier
    // run, so it does not come up over the page when the clock moves.
    bool consentAnswered = true;
    bool findScenes = true;
    // After the preferences are loaded, before the engine is built.
    std::function<void(Program &)> prepare{};
};

// The app's real window on virtual time, built the way every GUI test
// builds it: the application's objects with the variants the test chose,
// whose clock also drives the window's animations; the light or dark look; the preferences loaded and
// the animation scenes found (as start-up does before anything shows); then
// the runtime with its QML engine. The window itself comes with show().
class AppWindow {
public:
    using Setup = AppWindowSetup;

    AppWindow() : AppWindow(Setup{}) {}
    explicit AppWindow(Setup setup)
        : context(makeTestProgram(setup.configure)), animations(std::make_unique<ClockAnimationDriver>(context->clock()))
    {
        animations->install();
        // While the test waits in the event loop for something the window
        // shows, the animations go on (faster than in real life); only
        // play() and until() move the application's clock with them.
        m_waitingFrames.setInterval(1);
        QObject::connect(&m_waitingFrames, &QTimer::timeout, [this] {
            if (!m_playing)
                animations->playFrameOutsideClock();
        });
        m_waitingFrames.start();
        context->appearance().setOverride(setup.dark);
        if (setup.loadPreferences) {
            await(context->settingsStore().load());
            if (setup.consentAnswered)
                await(context->showAnalyticsConsent().disable());
        }
        if (setup.prepare)
            setup.prepare(*context);
        if (setup.findScenes)
            QCoro::waitFor(context->animationRuntime().initialize());
        runtime = std::make_unique<AppRuntime>(*context);
    }
    ~AppWindow()
    {
        // The engine first: its items still read the holders as they go.
        runtime.reset();
        m_waitingFrames.stop();
        animations.reset();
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
        context->appStartup().start();
        return QTest::qWaitFor([this] { return context->appStartup().isRunning(); });
    }

    // Lets `span` of virtual time pass a frame at a time, as a user would
    // see it: the animations and the application's pauses move together,
    // and between frames the window lays itself out and queued work runs.
    void play(std::chrono::milliseconds span = std::chrono::milliseconds(600))
    {
        using namespace std::chrono_literals;
        for (auto left = span; left > 0ms; left -= kFrame)
            playFrame(std::min(left, kFrame));
    }
    // Plays frames until `done` holds, for at most `limit` of virtual time:
    // for what the window shows once an entrance or exit is over.
    [[nodiscard]] bool until(const std::function<bool()> &done,
                             std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        using namespace std::chrono_literals;
        for (auto left = limit; left > 0ms; left -= kFrame) {
            if (done())
                return true;
            playFrame(std::min(left, kFrame));
        }
        return done();
    }

    QQuickWindow *window() const { return runtime->window(); }
    QuickDriver driver() const { return QuickDriver(runtime->window()); }
    RootNavigator &navigator() { return context->rootNavigator(); }
    VirtualClock &clock() { return static_cast<VirtualClock &>(context->clock()); }

    bool waitForObject(const QString &objectName)
    {
        return until([&] { return driver().findByObjectName(objectName) != nullptr; });
    }
    QQuickItem *waitForName(const QString &name)
    {
        QQuickItem *item = nullptr;
        (void)until([&] { return (item = driver().findByAccessibleName(name)) != nullptr; });
        return item;
    }

    static constexpr std::chrono::milliseconds kFrame{16};

private:
    // One frame: the clock moves, then the window and the event loop catch
    // up, with a moment for work outside the process (a child process, a
    // socket) to answer. The window's layouts are done before the frame
    // ends, however busy the machine: the next step finds every item where
    // the window shows it.
    void playFrame(std::chrono::milliseconds span)
    {
        m_playing = true;
        clock().advance(span);
        QTest::qWait(1);
        if (QQuickWindow *shown = window(); shown && QQuickTest::qIsPolishScheduled(shown))
            (void)QQuickTest::qWaitForPolish(shown, 1000);
        m_playing = false;
    }

    QTimer m_waitingFrames;
    bool m_playing = false;

public:

    std::unique_ptr<Program> context;
    std::unique_ptr<ClockAnimationDriver> animations;
    std::unique_ptr<AppRuntime> runtime;
};

} // namespace tevra::testing
