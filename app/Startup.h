#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include "telemetry/ServiceOptions.h"

namespace tevra {

class AnalyticsClient;
class AnimationRuntime;
class Clock;
class CrashReporter;
class ErrorHandlers;
class ReportSheets;
class LogStore;
class RootNavigator;
class ServiceCore;
class SettingsStore;
class ShowAnalyticsConsent;
class TelemetryEnabled;
class TestCaseStore;
class UpdateComponent;

// The configuration that start-up hands to the services; a build's values by
// default, tests' own in tests.
struct StartupOptions {
    ServiceOptions services = ServiceOptions::fromBuildSettings();
    QUrl releaseFeed;
    static StartupOptions fromBuild();
};

// The start-up sequence and the application's phase. While StartupTask runs
// the window shows the logo without its timer; a failure keeps it there with
// the "Startup Error" sheet; success wires the run once and shows the routed
// application.
class AppStartup : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Startup)
    QML_SINGLETON
    Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY phaseChanged)
    Q_PROPERTY(bool running READ isRunning NOTIFY phaseChanged)
public:
    enum class Phase { starting, failed, running };
    Q_ENUM(Phase)

    struct Parts {
        ServiceCore &services;
        SettingsStore &settings;
        AnimationRuntime &animations;
        LogStore &log;
        CrashReporter &crashes;
        AnalyticsClient &analytics;
        ErrorHandlers &errorHandlers;
        // What the store tells of its saved document waits for the shell.
        ReportSheets &reports;
        UpdateComponent &updates;
        RootNavigator &navigator;
        TestCaseStore &testCases;
        ShowAnalyticsConsent &showConsent;
        TelemetryEnabled &telemetry;
        Clock &clock;
    };
    AppStartup(Parts parts, StartupOptions options);
    static AppStartup *create(QQmlEngine *engine, QJSEngine *);

    Phase phase() const { return m_phase; }
    QString errorText() const { return m_errorText; }
    bool isRunning() const { return m_phase == Phase::running; }

    // Runs the sequence once; later calls do nothing.
    void start();

    // The shell's first frame: evaluates the consent decision once per run
    // and, when it holds, opens the consent sheet a second later.
    Q_INVOKABLE void shellShown();

    static constexpr int kConsentDelayMs = 1000;

Q_SIGNALS:
    void phaseChanged();

private:
    QCoro::Task<> run();
    // StartupTask: the services' default app, then the preferences.
    QCoro::Task<> startupTask();
    // Everything that happens once after StartupTask succeeded.
    void wireRun();
    void setPhase(Phase phase, QString errorText = {});

    Parts m_parts;
    StartupOptions m_options;
    Phase m_phase = Phase::starting;
    QString m_errorText;
    bool m_started = false;
    bool m_shellShown = false;
};

} // namespace tevra
