#pragma once

#include <QAbstractItemModel>
#include <QObject>
#include <QQmlEngine>
#include <QString>

#include <qcoro/qcorotask.h>

namespace tevra {

class ConnectionController;
class CurrentConnectivity;
class DeviceList;
class FileDialogs;
class FlutterSdkPath;
class LoggingEnabled;
class SelectedDevice;
class TelemetryEnabled;

// The settings screen's backend: everything the page shows (the connection
// and its type, the address field, the SDK path, the device list and its
// selection, the switches, the limits) and everything it does. The state
// itself stays in the connection's and the preferences' objects; this one
// follows them and passes the page's requests on.
class SettingsScreen : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool connected READ isConnected NOTIFY connectionChanged)
    Q_PROPERTY(bool manual READ isManual NOTIFY connectionTypeChanged)
    Q_PROPERTY(QString vmServiceUrl READ vmServiceUrl NOTIFY vmServiceUrlChanged)
    // The connect button may start a connection: the form is ready and a
    // device is selected.
    Q_PROPERTY(bool canConnect READ canConnect NOTIFY canConnectChanged)
    Q_PROPERTY(QString flutterSdkPath READ flutterSdkPath NOTIFY flutterSdkPathChanged)
    Q_PROPERTY(QAbstractItemModel *devices READ devices CONSTANT)
    Q_PROPERTY(bool devicesLoading READ devicesLoading NOTIFY devicesLoadingChanged)
    // The row of the device list whose id is the selected device's; -1 when
    // no device is selected or the list no longer holds it (it stays
    // selected).
    Q_PROPERTY(int selectedDeviceRow READ selectedDeviceRow NOTIFY selectedDeviceRowChanged)
    // The device list is loading and has nothing to show yet: the selector
    // gives way to a spinner.
    Q_PROPERTY(bool waitingForDevices READ waitingForDevices NOTIFY waitingForDevicesChanged)
    Q_PROPERTY(bool loggingOn READ isLoggingOn NOTIFY loggingOnChanged)
    Q_PROPERTY(bool telemetryOn READ isTelemetryOn NOTIFY telemetryOnChanged)
    Q_PROPERTY(int maxTestCases READ maxTestCases CONSTANT)
    Q_PROPERTY(int maxStepsPerTestCase READ maxStepsPerTestCase CONSTANT)
public:
    static constexpr char kSdkChooserTitle[] = "Select the Flutter SDK Root Directory";

    // What the screen works with.
    struct Parts {
        // The connection type, the address field and whether a connection
        // may start, besides the connecting itself.
        ConnectionController &controller;
        CurrentConnectivity &connectivity;
        DeviceList &devices;
        SelectedDevice &selected;
        // The SDK path and the text of its field.
        FlutterSdkPath &sdkPath;
        LoggingEnabled &logging;
        TelemetryEnabled &telemetry;
        FileDialogs &dialogs;
    };
    explicit SettingsScreen(Parts parts);
    static SettingsScreen *create(QQmlEngine *engine, QJSEngine *);

    bool isConnected() const;
    bool isManual() const;
    QString vmServiceUrl() const;
    bool canConnect() const;
    QString flutterSdkPath() const;
    QAbstractItemModel *devices() const;
    bool devicesLoading() const;
    int selectedDeviceRow() const { return m_selectedDeviceRow; }
    bool waitingForDevices() const { return m_waitingForDevices; }
    bool isLoggingOn() const;
    bool isTelemetryOn() const;
    static int maxTestCases();
    static int maxStepsPerTestCase();

    // "Manual" or "Auto".
    Q_INVOKABLE void chooseConnectionType(const QString &typeName);
    Q_INVOKABLE void editUrl(const QString &text);
    // The connect button: connects, or ends the connection there is.
    Q_INVOKABLE void connectOrDisconnect();
    Q_INVOKABLE void selectDeviceRow(int row);
    Q_INVOKABLE void refreshDevices();
    Q_INVOKABLE void toggleLogging();
    Q_INVOKABLE void toggleTelemetry();

    // The directory chooser, then the chosen folder as the SDK path; a
    // cancel changes nothing. The folder is taken as it is.
    QCoro::Task<> browseFlutterSdk();
    Q_INVOKABLE void requestBrowseFlutterSdk();

Q_SIGNALS:
    void connectionChanged();
    void connectionTypeChanged();
    void vmServiceUrlChanged();
    void canConnectChanged();
    void flutterSdkPathChanged();
    void selectedDeviceRowChanged();
    void waitingForDevicesChanged();
    void devicesLoadingChanged();
    void loggingOnChanged();
    void telemetryOnChanged();

private:
    void updateDeviceState();

    Parts m_parts;
    int m_selectedDeviceRow = -1;
    bool m_waitingForDevices = false;
};

} // namespace tevra
