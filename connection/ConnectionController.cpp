/*
 * Runs each connection attempt as a coroutine that ends connected, cancelled at the folder
 * chooser, failed with a text for the views, or silently when the controller is gone.
 * startConnection() picks the automatic or manual flow by the chosen type; both draw a number from
 * one counter and tag their signals with it, so that listeners can tell attempts apart. After a
 * wait, a flow checks that the controller still exists before it touches a member again.
 * Disconnecting resets the status and the URL at once, without waiting for the session to close.
 */
#include "connection/ConnectionController.h"

#include <QPointer>

#include <cstdio>

#include "connection/ConnectionErrors.h"
#include "connection/ConnectivityStatus.h"
#include "connection/FlutterToolDriver.h"
#include "connection/SelectedDevice.h"
#include "connection/VmServiceSession.h"
#include "core/Async.h"
#include "core/Clock.h"
#include "core/FileDialogs.h"
#include "logging/LogStore.h"

namespace tevra {

namespace {

const QString kFolderChooserTitle = QStringLiteral("Select the Project Folder of Your Flutter App");

} // namespace

// Parts holds references only, so the objects behind them must outlive the controller.
ConnectionController::ConnectionController(Parts parts) : m_parts(parts) {}

void ConnectionController::setConnectionType(ConnectionType type)
{
    // An unchanged value emits nothing, so a listener that writes the same value back cannot start
    // a loop; the other two setters follow the same rule.
    if (m_type == type)
        return;
    m_type = type;
    Q_EMIT connectionTypeChanged();
}

void ConnectionController::setConnectReady(bool ready)
{
    if (m_connectReady == ready)
        return;
    m_connectReady = ready;
    Q_EMIT connectReadyChanged();
}

void ConnectionController::setVmServiceUrl(const QString &text)
{
    if (m_url == text)
        return;
    m_url = text;
    Q_EMIT vmServiceUrlChanged();
}

void ConnectionController::setConsoleWriter(ConsoleWriter writer)
{
    // An empty writer brings standard output back, since print() tests m_console before calling
    // it.
    m_console = std::move(writer);
}

QCoro::Task<> ConnectionController::startConnection()
{
    // Read once, so the log line and the branch below agree on the mode.
    const ConnectionType type = m_type;
    logConnection(QStringLiteral("Initiating connection (%1 mode)").arg(textForm(type)));
    if (type == ConnectionType::auto_)
        co_await connectAuto();
    else
        co_await connectManual(m_url);
}

void ConnectionController::requestConnection()
{
    startDetached(startConnection());
}

void ConnectionController::endConnection()
{
    if (m_type == ConnectionType::manual)
        disconnectManual();
    else
        disconnectAndStopApp();
}

void ConnectionController::chooseConnectionType(ConnectionType type)
{
    // Choosing the type already chosen keeps what the user typed.
    if (type == m_type)
        return;
    setConnectionType(type);
    setVmServiceUrl(QString());
    // Auto mode needs no address and is ready at once, while manual mode waits for editUrl().
    // Switching from manual to auto and back thus leaves an empty field and a button that is not
    // ready.
    setConnectReady(type == ConnectionType::auto_);
}

void ConnectionController::chooseConnectionType(const QString &typeName)
{
    if (const auto type = connectionTypeNamed(typeName))
        chooseConnectionType(*type);
}

void ConnectionController::editUrl(const QString &text)
{
    setVmServiceUrl(text);
    setConnectReady(!text.isEmpty());
}

QCoro::Task<> ConnectionController::connectAuto()
{
    QPointer<ConnectionController> self(this);
    CurrentConnectivity &connectivity = m_parts.connectivity;
    Clock &clock = m_parts.clock;
    // The number is taken before the chooser opens, so a cancelled attempt uses one up without any
    // signal: if the first attempt is cancelled, the next one reports as 2.
    const int attempt = ++m_lastAttempt;
    QString failure;
    try {
        connectivity.set(ConnectivityStatus::connecting);
        logConnection(QStringLiteral("Connecting to target app (Auto mode)..."));
        const std::optional<QString> folder =
            co_await m_parts.dialogs.chooseDirectory(kFolderChooserTitle, QString());
        if (!self)
            co_return;
        // Closing the chooser without a folder is not a failure: the status goes back to none and
        // nothing is reported.
        if (!folder) {
            connectivity.set(ConnectivityStatus::none);
            co_return;
        }
        co_await clock.sleep(kSheetDelay);
        if (!self)
            co_return;
        Q_EMIT progressStarted(attempt, QStringLiteral("Launching App"),
                               QStringLiteral("Please wait while your app is being launched."));
        // Looked up only after the chooser and the delay, so the device selected at this moment
        // counts. The reference is not used once launch() has suspended, when the selection may
        // have changed.
        const std::optional<DeviceInfo> &device = m_parts.selectedDevice.value();
        if (!device)
            throw AppException(QString::fromLatin1(kNoDevice));
        const QString uri =
            co_await m_parts.tool.launch(*folder, device->id.value_or(QString()));
        if (!self)
            co_return;
        // The field shows the launched app's address before the attach, and keeps it if the attach
        // fails.
        setVmServiceUrl(uri);
        co_await m_parts.session.connect(uri);
        if (!self)
            co_return;
        logConnection(QStringLiteral("Successfully connected to target app at ") + VmServiceSession::addressForLog(uri));
        connectivity.set(ConnectivityStatus::success);
        Q_EMIT progressSucceeded(attempt, QStringLiteral("App Launched"),
                                 QStringLiteral("App has been launched successfully!"));
        co_await clock.sleep(kSuccessShown);
        if (!self)
            co_return;
        Q_EMIT progressEnded(attempt);
        // No check follows this wait because nothing of the controller is touched after it.
        co_await clock.sleep(kAfterClose);
        co_return;
    } catch (...) {
        failure = currentErrorText();
    }
    // A failure that arrives after the controller was destroyed is dropped here, as there is
    // nobody left to report it to.
    if (!self)
        co_return;
    print(failure);
    logConnection(QStringLiteral("Connection failed: ") + failure);
    connectivity.set(ConnectivityStatus::failure);
    reportFailure(failure, attempt);
}

// The address is taken by value because the flow logs it after its waits, when the user may have
// edited the field or a disconnect may have cleared it.
QCoro::Task<> ConnectionController::connectManual(QString url)
{
    QPointer<ConnectionController> self(this);
    Clock &clock = m_parts.clock;
    logConnection(
        QStringLiteral("Connecting to target app at %1 (Manual mode)...").arg(VmServiceSession::addressForLog(url)));
    const int attempt = ++m_lastAttempt;
    QString failure;
    try {
        Q_EMIT progressStarted(attempt, QStringLiteral("Connecting to Target App"),
                               QStringLiteral("Please wait while your app is being connected."));
        co_await clock.sleep(kConnectingPause);
        if (!self)
            co_return;
        co_await m_parts.session.connect(url);
        if (!self)
            co_return;
        logConnection(QStringLiteral("Successfully connected to target at ") + VmServiceSession::addressForLog(url));
        Q_EMIT progressSucceeded(attempt, QStringLiteral("App Connected"),
                                 QStringLiteral("App has been connected successfully!"));
        co_await clock.sleep(kSuccessShown);
        if (!self)
            co_return;
        Q_EMIT progressEnded(attempt);
        co_await clock.sleep(kAfterClose);
        if (!self)
            co_return;
        // Unlike the automatic flow, which sets success right after attaching, this one sets it
        // only once the sheet has closed, 2000 + 250 = 2250 ms after the attach. Until then the
        // status keeps its earlier value.
        m_parts.connectivity.set(ConnectivityStatus::success);
        co_return;
    } catch (...) {
        failure = currentErrorText();
    }
    if (!self)
        co_return;
    print(QStringLiteral("Connection failed: ") + failure);
    logConnection(QStringLiteral("Manual connection to %1 failed: %2").arg(VmServiceSession::addressForLog(url), failure));
    m_parts.connectivity.set(ConnectivityStatus::failure);
    reportFailure(failure, attempt);
}

void ConnectionController::disconnectAndStopApp()
{
    logConnection(QStringLiteral("Disconnecting and stopping app"));
    m_parts.connectivity.set(ConnectivityStatus::none);
    // A QCoro task starts running when it is called, so the disconnect has reached its first
    // suspension before the tool is told to stop, but it may not have finished.
    startDetached(m_parts.session.disconnect());
    m_parts.tool.stop();
    setVmServiceUrl(QString());
}

void ConnectionController::disconnectManual()
{
    try {
        m_parts.connectivity.set(ConnectivityStatus::none);
        logConnection(QStringLiteral("Disconnected from target"));
        startDetached(m_parts.session.disconnect());
        setVmServiceUrl(QString());
        print(QStringLiteral("Disconnected."));
    } catch (...) {
        const QString failure = currentErrorText();
        print(QStringLiteral("Connection failed: ") + failure);
        m_parts.connectivity.set(ConnectivityStatus::failure);
        // A disconnect takes a number only when it fails, so its report cannot be mistaken for
        // that of an earlier attempt.
        reportFailure(failure, ++m_lastAttempt);
    }
}

void ConnectionController::reportFailure(const QString &text, int attempt)
{
    Q_EMIT connectionFailed(attempt, text);
}

void ConnectionController::logConnection(const QString &message)
{
    m_parts.log.addEntry(connectionEntry(message));
}

void ConnectionController::print(const QString &line) const
{
    if (m_console) {
        m_console(line);
        return;
    }
    std::fputs(qUtf8Printable(line + QLatin1Char('\n')), stdout);
    // Standard output is usually buffered in blocks when it goes to a pipe or file; flushing makes
    // each line appear at once.
    std::fflush(stdout);
}

} // namespace tevra
