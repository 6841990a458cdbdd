#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>

#include <qcoro/qcorotask.h>

#include "connection/ConnectionHolders.h"

namespace tevra {

class Clock;
class CurrentConnectivity;
class FileDialogs;
class FlutterToolDriver;
class LogStore;
class SelectedDevice;
class VmServiceSession;

// Turns the settings screen's connection controls into connections to the
// target app and back: launches the app and attaches to it (auto), or
// attaches to a typed address (manual), reporting its progress while it
// works and its failure when it fails (the views show them). It alone
// changes CurrentConnectivity, and it holds the connection choices of the
// run: the connection type (manual at first), whether the connect button is
// ready (false at first) and the text of the "Dart VM Service URL" field
// (empty at first). None of them is stored between runs.
class ConnectionController : public QObject {
    Q_OBJECT
public:
    // Between the folder chooser closing and the progress sheet opening.
    static constexpr std::chrono::milliseconds kSheetDelay{50};
    // How long "Connecting to Target App" shows before the manual attach.
    static constexpr std::chrono::milliseconds kConnectingPause{1000};
    // How long the success message shows before the sheet closes.
    static constexpr std::chrono::milliseconds kSuccessShown{2000};
    // Lets the sheet's exit finish before the flow ends.
    static constexpr std::chrono::milliseconds kAfterClose{250};

    static constexpr char kErrorTitle[] = "Connection Error";
    static constexpr char kNoDevice[] = "No simulator selected.";

    struct Parts {
        CurrentConnectivity &connectivity;
        VmServiceSession &session;
        FlutterToolDriver &tool;
        SelectedDevice &selectedDevice;
        FileDialogs &dialogs;
        LogStore &log;
        Clock &clock;
    };
    explicit ConnectionController(Parts parts);

    // CurrentConnectionType and IsManualConnection.
    ConnectionType connectionType() const { return m_type; }
    bool isManualConnection() const { return m_type == ConnectionType::manual; }
    // ConnectReady: the connect button may be pressed, as far as the URL
    // field and the type go (the selected device is the other half).
    bool connectReady() const { return m_connectReady; }
    // VmServiceUrlField: what the user typed, or the address a launch
    // reported.
    QString vmServiceUrl() const { return m_url; }
    // A change of the field from code; unlike editUrl it leaves ConnectReady.
    void setVmServiceUrl(const QString &text);

    // The connect button: logs the attempt and connects in the chosen mode.
    // Reports its own failures; the task itself never fails.
    QCoro::Task<> startConnection();
    Q_INVOKABLE void requestConnection();
    // The disconnect button; returns before the session has closed.
    Q_INVOKABLE void endConnection();
    void chooseConnectionType(ConnectionType type);
    // "auto" or "manual"; anything else is ignored.
    Q_INVOKABLE void chooseConnectionType(const QString &typeName);
    // Every edit of the URL field by the user: keeps the text and makes the
    // connect button ready exactly when it is not empty.
    Q_INVOKABLE void editUrl(const QString &text);

    // Developer output; standard output unless replaced.
    using ConsoleWriter = std::function<void(const QString &line)>;
    void setConsoleWriter(ConsoleWriter writer);

Q_SIGNALS:
    // The progress of one connection attempt, each attempt with its own
    // number: started (with what to tell the user while it works), succeeded
    // (what to tell now), ended (nothing more to show). connectionFailed
    // ends an attempt with the failure's text; an attempt that failed before
    // it reported progress, or a failed disconnect, has a number with no
    // progress before it.
    void progressStarted(int attempt, const QString &title, const QString &message);
    void progressSucceeded(int attempt, const QString &title, const QString &message);
    void progressEnded(int attempt);
    void connectionFailed(int attempt, const QString &text);

    void connectionTypeChanged();
    void connectReadyChanged();
    void vmServiceUrlChanged();

private:
    QCoro::Task<> connectAuto();
    QCoro::Task<> connectManual(QString url);
    void disconnectAndStopApp();
    void disconnectManual();
    void setConnectionType(ConnectionType type);
    void setConnectReady(bool ready);

    void reportFailure(const QString &text, int attempt);
    void logConnection(const QString &message);
    void print(const QString &line) const;

    Parts m_parts;
    ConnectionType m_type = ConnectionType::manual;
    bool m_connectReady = false;
    QString m_url;
    ConsoleWriter m_console;
    int m_lastAttempt = 0;
};

} // namespace tevra
