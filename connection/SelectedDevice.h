#pragma once

#include <QObject>
#include <QString>

#include <optional>

#include "connection/DeviceList.h"

namespace tevra {

// The device the user picked in the selector; none at the start of a run.
class SelectedDevice : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isSet READ isSet NOTIFY valueChanged)
    Q_PROPERTY(QString id READ idText NOTIFY valueChanged)
    Q_PROPERTY(QString name READ nameText NOTIFY valueChanged)
public:
    explicit SelectedDevice(const DeviceList &devices);

    const std::optional<DeviceInfo> &value() const { return m_value; }
    bool isSet() const { return m_value.has_value(); }
    QString idText() const { return m_value ? m_value->id.value_or(QString()) : QString(); }
    QString nameText() const { return m_value ? m_value->name.value_or(QString()) : QString(); }

    void select(const DeviceInfo &device);
    // The selector's choice: a row of DeviceList.
    Q_INVOKABLE void selectRow(int row);

Q_SIGNALS:
    void valueChanged();

private:
    const DeviceList &m_devices;
    std::optional<DeviceInfo> m_value;
};

} // namespace tevra
