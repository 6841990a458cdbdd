#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

#include <qcoro/qcorotask.h>

namespace tevra {

class AppContext;

// What the settings screen needs beyond the holders it shows: the row of the
// selected device in the current device list, and "Browse".
class SettingsScreen : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The row of DeviceList whose id is the selected device's; -1 when no
    // device is selected or the list no longer holds it (it stays selected).
    Q_PROPERTY(int selectedDeviceRow READ selectedDeviceRow NOTIFY selectedDeviceRowChanged)
    // The device list is loading and has nothing to show yet: the selector
    // gives way to a spinner.
    Q_PROPERTY(bool waitingForDevices READ waitingForDevices NOTIFY waitingForDevicesChanged)
public:
    static constexpr char kSdkChooserTitle[] = "Select the Flutter SDK Root Directory";

    explicit SettingsScreen(AppContext &context);
    static SettingsScreen *create(QQmlEngine *engine, QJSEngine *);

    int selectedDeviceRow() const { return m_selectedDeviceRow; }
    bool waitingForDevices() const { return m_waitingForDevices; }

    // The directory chooser, then the chosen folder as the SDK path; a
    // cancel changes nothing. The folder is taken as it is.
    QCoro::Task<> browseFlutterSdk();
    Q_INVOKABLE void requestBrowseFlutterSdk();

Q_SIGNALS:
    void selectedDeviceRowChanged();
    void waitingForDevicesChanged();

private:
    void updateDeviceState();

    AppContext &m_context;
    int m_selectedDeviceRow = -1;
    bool m_waitingForDevices = false;
};

} // namespace tevra
