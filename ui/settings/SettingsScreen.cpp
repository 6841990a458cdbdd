/*
 * Stands between the settings page and the objects that hold the settings. Reads go straight to
 * those objects, and their change signals are passed on as this object's own, so the page always
 * reads the current value. Two values are worked out here instead, the selected row and the
 * waiting flag: both combine several sources and are kept so that a signal goes out only when the
 * result differs. Requests travel the other way and return nothing; the page sees their effect
 * through the signals.
 */
#include "ui/settings/SettingsScreen.h"

#include "connection/ConnectionController.h"
#include "connection/ConnectivityStatus.h"
#include "connection/DeviceList.h"
#include "connection/SelectedDevice.h"
#include "core/Async.h"
#include "core/FileDialogs.h"
#include "core/FlutterSdkPath.h"
#include "core/LoggingEnabled.h"
#include "core/SettingsLimits.h"
#include "core/TelemetryEnabled.h"
#include "ui/controls/QmlBackends.h"

namespace tevra {

// `Parts` is a set of references, so the copy shares the caller's objects, which must outlive this
// screen.
SettingsScreen::SettingsScreen(Parts parts) : m_parts(parts)
{
    connect(&m_parts.connectivity, &CurrentConnectivity::changed, this, &SettingsScreen::connectionChanged);
    ConnectionController &controller = m_parts.controller;
    connect(&controller, &ConnectionController::connectionTypeChanged, this, &SettingsScreen::connectionTypeChanged);
    connect(&controller, &ConnectionController::vmServiceUrlChanged, this, &SettingsScreen::vmServiceUrlChanged);
    connect(&controller, &ConnectionController::connectReadyChanged, this, &SettingsScreen::canConnectChanged);
    // `canConnect` combines the form's readiness with the selection, so a change in either one has
    // to announce it.
    connect(&m_parts.selected, &SelectedDevice::valueChanged, this, &SettingsScreen::canConnectChanged);
    connect(&m_parts.sdkPath, &FlutterSdkPath::fieldTextChanged, this, &SettingsScreen::flutterSdkPathChanged);
    connect(&m_parts.logging, &LoggingEnabled::valueChanged, this, &SettingsScreen::loggingOnChanged);
    connect(&m_parts.telemetry, &TelemetryEnabled::valueChanged, this, &SettingsScreen::telemetryOnChanged);

    const auto update = [this] { updateDeviceState(); };
    DeviceList &devices = m_parts.devices;
    // Each of these model changes can move the selected device to another row, drop it, or fill or
    // empty the list.
    connect(&devices, &QAbstractItemModel::modelReset, this, update);
    connect(&devices, &QAbstractItemModel::rowsInserted, this, update);
    connect(&devices, &QAbstractItemModel::rowsRemoved, this, update);
    connect(&devices, &QAbstractItemModel::dataChanged, this, update);
    connect(&devices, &DeviceList::statusChanged, this, update);
    // Qt calls slots in the order they were connected, so the row and the waiting flag are already
    // up to date when this signal reaches the page.
    connect(&devices, &DeviceList::statusChanged, this, &SettingsScreen::devicesLoadingChanged);
    connect(&m_parts.selected, &SelectedDevice::valueChanged, this, update);
    // Picks up a selection or a listing that was there before the connections were made.
    updateDeviceState();
}

SettingsScreen *SettingsScreen::create(QQmlEngine *engine, QJSEngine *)
{
    // The page asks for its backend when it first shows: the devices are
    // listed then, once per run.
    SettingsScreen *screen = providedBackend<SettingsScreen>(engine);
    if (screen)
        screen->m_parts.devices.ensureLoaded();
    return screen;
}

bool SettingsScreen::isConnected() const
{
    return m_parts.connectivity.isConnected();
}

bool SettingsScreen::isManual() const
{
    return m_parts.controller.isManualConnection();
}

QString SettingsScreen::vmServiceUrl() const
{
    return m_parts.controller.vmServiceUrl();
}

bool SettingsScreen::canConnect() const
{
    return m_parts.controller.connectReady() && m_parts.selected.isSet();
}

QString SettingsScreen::flutterSdkPath() const
{
    return m_parts.sdkPath.fieldText();
}

QAbstractItemModel *SettingsScreen::devices() const
{
    return &m_parts.devices;
}

bool SettingsScreen::devicesLoading() const
{
    return m_parts.devices.isLoading();
}

bool SettingsScreen::isLoggingOn() const
{
    return m_parts.logging.value();
}

bool SettingsScreen::isTelemetryOn() const
{
    return m_parts.telemetry.value();
}

int SettingsScreen::maxTestCases()
{
    return SettingsLimits::kMaxTestCases;
}

int SettingsScreen::maxStepsPerTestCase()
{
    return SettingsLimits::kMaxStepsPerTestCase;
}

void SettingsScreen::chooseConnectionType(const QString &typeName)
{
    m_parts.controller.chooseConnectionType(typeName);
}

void SettingsScreen::editUrl(const QString &text)
{
    m_parts.controller.editUrl(text);
}

void SettingsScreen::connectOrDisconnect()
{
    // Decided from the connectivity at the moment of the click, the same value the page reads as
    // `connected`.
    if (isConnected())
        m_parts.controller.endConnection();
    else
        m_parts.controller.requestConnection();
}

void SettingsScreen::selectDeviceRow(int row)
{
    m_parts.selected.selectRow(row);
}

void SettingsScreen::refreshDevices()
{
    m_parts.devices.requestRefresh();
}

void SettingsScreen::toggleLogging()
{
    m_parts.logging.toggle();
}

void SettingsScreen::toggleTelemetry()
{
    m_parts.telemetry.requestSet(!m_parts.telemetry.value());
}

QCoro::Task<> SettingsScreen::browseFlutterSdk()
{
    // Taken before the chooser suspends the coroutine, so the code after it does not reach through
    // `this`. The path object itself must still exist then.
    FlutterSdkPath &sdkPath = m_parts.sdkPath;
    const std::optional<QString> folder =
        co_await m_parts.dialogs.chooseDirectory(QString::fromLatin1(kSdkChooserTitle), QString());
    if (folder)
        co_await sdkPath.set(*folder);
}

void SettingsScreen::requestBrowseFlutterSdk()
{
    // QML cannot await the task, so it runs on its own.
    startDetached(browseFlutterSdk());
}

void SettingsScreen::updateDeviceState()
{
    // With the selected device at row 2, a row inserted above makes this 3 and signals; a rename
    // elsewhere leaves 2 and stays silent.
    const int row = m_parts.selected.isSet() ? m_parts.devices.indexOfId(m_parts.selected.idText()) : -1;
    if (row != m_selectedDeviceRow) {
        // Stored before the signal, because handlers read the property back at once.
        m_selectedDeviceRow = row;
        Q_EMIT selectedDeviceRowChanged();
    }
    // A refresh while devices are already listed does not count as waiting, so the selector stays
    // in view.
    const bool waiting = m_parts.devices.isLoading() && m_parts.devices.devices().isEmpty();
    if (waiting != m_waitingForDevices) {
        m_waitingForDevices = waiting;
        Q_EMIT waitingForDevicesChanged();
    }
}

} // namespace tevra
