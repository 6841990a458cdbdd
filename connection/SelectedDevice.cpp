/*
 * Keeps its own copy of the chosen device and signals only when the new choice differs. A row
 * outside the list changes nothing.
 */
#include "connection/SelectedDevice.h"

namespace tevra {

SelectedDevice::SelectedDevice(const DeviceList &devices) : m_devices(devices) {}

void SelectedDevice::select(const DeviceInfo &device)
{
    if (m_value == device)
        return;
    m_value = device;
    Q_EMIT valueChanged();
}

void SelectedDevice::selectRow(int row)
{
    const QList<DeviceInfo> &devices = m_devices.devices();
    if (row >= 0 && row < devices.size())
        select(devices[row]);
}

} // namespace tevra
