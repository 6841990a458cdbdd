#include "ui/settings/SettingsScreen.h"

#include "connection/DeviceList.h"
#include "core/AppContext.h"
#include "core/Async.h"
#include "core/FileDialogs.h"
#include "core/SettingHolders.h"

namespace tevra {

SettingsScreen::SettingsScreen(AppContext &context) : m_context(context)
{
    DeviceList &devices = context.holder<DeviceList>();
    SelectedDevice &selected = context.holder<SelectedDevice>();
    const auto update = [this] { updateDeviceState(); };
    connect(&devices, &QAbstractItemModel::modelReset, this, update);
    connect(&devices, &QAbstractItemModel::rowsInserted, this, update);
    connect(&devices, &QAbstractItemModel::rowsRemoved, this, update);
    connect(&devices, &QAbstractItemModel::dataChanged, this, update);
    connect(&devices, &DeviceList::statusChanged, this, update);
    connect(&selected, &SelectedDevice::valueChanged, this, update);
    updateDeviceState();
}

SettingsScreen *SettingsScreen::create(QQmlEngine *engine, QJSEngine *)
{
    return AppContext::singletonFor<SettingsScreen>(engine);
}

QCoro::Task<> SettingsScreen::browseFlutterSdk()
{
    AppContext &context = m_context;
    const std::optional<QString> folder =
        co_await context.holder<FileDialogs>().chooseDirectory(QString::fromLatin1(kSdkChooserTitle), QString());
    if (folder)
        co_await context.holder<FlutterSdkPath>().set(*folder);
}

void SettingsScreen::requestBrowseFlutterSdk()
{
    startDetached(browseFlutterSdk());
}

void SettingsScreen::updateDeviceState()
{
    const SelectedDevice &selected = m_context.holder<SelectedDevice>();
    const DeviceList &devices = m_context.holder<DeviceList>();
    const int row = selected.isSet() ? devices.indexOfId(selected.idText()) : -1;
    if (row != m_selectedDeviceRow) {
        m_selectedDeviceRow = row;
        Q_EMIT selectedDeviceRowChanged();
    }
    const bool waiting = devices.isLoading() && devices.devices().isEmpty();
    if (waiting != m_waitingForDevices) {
        m_waitingForDevices = waiting;
        Q_EMIT waitingForDevicesChanged();
    }
}

} // namespace tevra
