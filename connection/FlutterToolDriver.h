#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "connection/DeviceList.h"

namespace tevra {

class Clock;
class FlutterSdkPath;
class LogStore;

// Drives the `flutter` tool of the user's Flutter SDK (<sdk>/bin/flutter):
// lists devices, launches the target app on one and stops it again. The
// tool runs as a child process with its arguments passed as a list, never
// through a shell.
class FlutterToolDriver : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kPollInterval{500};
    static constexpr int kPollCount = 120;
    // How long a stopped `flutter run` gets to stop the app on the device
    // before it is sent SIGTERM: in machine mode the tool has no SIGTERM
    // handler, so an early signal kills it with the app still running.
    static constexpr std::chrono::milliseconds kStopGracePeriod{5000};
    // `flutter devices --machine` prints a few kilobytes; a tool printing
    // more than this (both streams together) is stopped and the listing fails.
    static constexpr qsizetype kMaxDeviceOutputBytes = 16 * 1024 * 1024;

    FlutterToolDriver(FlutterSdkPath &sdkPath, LogStore &log, Clock &clock);
    ~FlutterToolDriver() override;

    // The devices of `flutter devices --machine`. Expected failures are
    // logged, reported by deviceListingFailed after the call has returned,
    // and give an empty list; only something unexpected fails the call.
    QCoro::Task<QList<DeviceInfo>> listDevices();

    // Starts `flutter run --machine -d <deviceId>` in projectDir and returns
    // the VM Service WebSocket URI from its app.debugPort event, as printed.
    // Fails with "Failed to launch application: " + the reason. A process
    // still tracked from an earlier launch is stopped first.
    QCoro::Task<QString> launch(QString projectDir, QString deviceId);

    // Asks the launched app to stop (app.stop, then "q") and returns at once;
    // the tool gets kStopGracePeriod to exit before SIGTERM. Never fails.
    void stop();
    // stop(), then completes once every process the driver started has
    // ended: whatever still runs a grace period after its SIGTERM is killed.
    // For callers that quit next (the command-line runner). Never fails.
    QCoro::Task<> stopAndWait();

    bool hasProcess() const { return m_process != nullptr; }
    const std::optional<QString> &appId() const { return m_appId; }
    QProcess *process() const { return m_process; }

    // Developer output (the tool's lines, parse problems); standard output
    // unless replaced.
    using ConsoleWriter = std::function<void(const QString &line)>;
    void setConsoleWriter(ConsoleWriter writer);

Q_SIGNALS:
    // An expected failure of listDevices(), with a title and a message for
    // the user; emitted once the listing has returned, not in the middle of
    // it.
    void deviceListingFailed(const QString &title, const QString &message);

private:
    struct Launch;
    QString executablePath(const QString &sdk) const;
    void print(const QString &line) const;
    void reportDeviceFailure(const QString &logMessage, const QString &title, const QString &message);
    void attachOutput(QProcess *process, const std::shared_ptr<Launch> &launch);
    void readEventLine(const QString &line, Launch &launch);
    void terminateAfterGrace(QProcess *process);

    FlutterSdkPath &m_sdkPath;
    LogStore &m_log;
    Clock &m_clock;
    QPointer<QProcess> m_process;
    std::shared_ptr<Launch> m_launch; // the launch whose events count
    std::optional<QString> m_appId;
    ConsoleWriter m_console;
};

} // namespace tevra
