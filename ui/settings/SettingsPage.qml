import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TevraTests

// The settings page: how to reach the target app, the Flutter SDK and the
// simulator, test logging, telemetry and the store's limits. Every control
// shows a value of SettingsScreen and calls its operation; nothing is kept
// here.
Rectangle {
    id: page
    objectName: "settingsPage"
    color: Theme.surface

    readonly property bool connected: SettingsScreen.connected
    readonly property bool manual: SettingsScreen.manual
    readonly property color dimInk: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.5)

    // A section's title bar.
    component SectionTitle: Rectangle {
        property alias text: title.text
        Layout.fillWidth: true
        Layout.topMargin: 12
        implicitHeight: 40
        radius: 10
        color: Theme.surfaceVariant
        Accessible.role: Accessible.Heading
        Accessible.name: title.text

        Label {
            id: title
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            font.pixelSize: 16
            font.bold: true
            color: Theme.ink
            Accessible.ignored: true
        }
    }

    // A single-line field with an icon at its start, 50 points high.
    component IconField: TextField {
        id: field
        property string iconName
        property string accessibleLabel
        Layout.fillWidth: true
        Layout.preferredHeight: 50
        leftPadding: 48
        rightPadding: 14
        font.pixelSize: Theme.bodySize
        color: enabled ? Theme.ink : page.dimInk
        placeholderTextColor: Theme.outline
        selectByMouse: true
        Accessible.name: accessibleLabel
        Accessible.description: placeholderText

        background: Rectangle {
            radius: 12
            color: "white"
            border.width: field.activeFocus ? 2 : 1
            border.color: field.activeFocus ? Theme.primary : Qt.rgba(Theme.outline.r, Theme.outline.g, Theme.outline.b, 0.5)
        }
        Label {
            anchors.left: parent.left
            anchors.leftMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            text: field.iconName
            font.family: Theme.iconFontFamily
            font.pixelSize: 22
            color: Theme.inkVariant
            opacity: field.enabled ? 1 : 0.5
            Accessible.ignored: true
        }
    }

    // A switch with its explanation; clicks ask the backend, and the switch
    // moves once the backend's value does.
    component SettingSwitch: RowLayout {
        id: row
        property bool checkedValue
        property alias switchName: control.objectName
        property string text
        signal activated()
        Layout.fillWidth: true
        Layout.leftMargin: 16
        spacing: 16

        Switch {
            id: control
            Layout.alignment: Qt.AlignVCenter
            // A check box to assistive tools, announced on or off (the control's
            // own state does not reach them by itself). The setting
            // decides what it shows: after a toggle the switch follows the
            // setting again (turning telemetry on may first ask for consent).
            checked: row.checkedValue
            padding: 0
            Accessible.name: row.text
            Accessible.checkable: true
            Accessible.checked: checked
            onToggled: {
                row.activated()
                checked = Qt.binding(() => row.checkedValue)
            }
            indicator: Rectangle {
                implicitWidth: 46
                implicitHeight: 26
                radius: 13
                color: control.checked ? Theme.inProgress : Qt.rgba(Theme.idle.r, Theme.idle.g, Theme.idle.b, 0.35)
                border.width: control.visualFocus ? 2 : 0
                border.color: Theme.ink
                Behavior on color { ColorAnimation { duration: Theme.shortDuration } }

                Rectangle {
                    x: control.checked ? parent.width - width - 3 : 3
                    anchors.verticalCenter: parent.verticalCenter
                    width: 20
                    height: 20
                    radius: 10
                    color: "white"
                    Behavior on x { NumberAnimation { duration: Theme.shortDuration; easing.type: Easing.InOutCubic } }
                }
            }
            HoverHandler { cursorShape: Qt.PointingHandCursor }
        }
        Label {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            text: row.text
            wrapMode: Text.WordWrap
            font.pixelSize: Theme.bodySize
            color: Theme.ink
            Accessible.ignored: true
            TapHandler { onTapped: row.activated() }
        }
    }

    // A read-only line: a label with its value in bold at the right end.
    component LimitLine: RowLayout {
        property string label
        property int value
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Accessible.role: Accessible.StaticText
        Accessible.name: label + ": " + value

        Label {
            Layout.fillWidth: true
            text: parent.label
            font.pixelSize: Theme.bodySize
            color: Theme.ink
            Accessible.ignored: true
        }
        Label {
            text: parent.value
            font.pixelSize: Theme.bodySize
            font.bold: true
            color: Theme.ink
            Accessible.ignored: true
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 32
        anchors.rightMargin: 32
        anchors.topMargin: 24
        spacing: 16

        RowLayout {
            spacing: 12
            TintedIcon {
                Layout.preferredWidth: 36
                Layout.preferredHeight: 36
                name: "settings"
                color: Theme.primary
            }
            Label {
                objectName: "settingsHeading"
                text: "Settings"
                font.pixelSize: Theme.headlineSize
                font.bold: true
                color: Theme.ink
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
        }

        ScrollView {
            id: scroller
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            clip: true

            ColumnLayout {
                width: scroller.availableWidth
                spacing: 12

                SectionTitle { text: "Connection Type" }
                RowLayout {
                    Layout.leftMargin: 8
                    spacing: 24
                    enabled: !page.connected
                    opacity: page.connected ? 0.35 : 1

                    RadioButton {
                        text: "Manual"
                        checked: page.manual
                        font.pixelSize: Theme.bodySize
                        Accessible.name: text
                        Accessible.checkable: true
                        Accessible.checked: checked
                        onClicked: SettingsScreen.chooseConnectionType("manual")
                    }
                    RadioButton {
                        text: "Auto"
                        checked: !page.manual
                        font.pixelSize: Theme.bodySize
                        Accessible.name: text
                        Accessible.checkable: true
                        Accessible.checked: checked
                        onClicked: SettingsScreen.chooseConnectionType("auto")
                    }
                }

                SectionTitle { text: "Dart VM Service URL" }
                RowLayout {
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    spacing: 12

                    IconField {
                        objectName: "vmServiceUrlField"
                        iconName: "link"
                        accessibleLabel: "Dart VM Service URL"
                        text: SettingsScreen.vmServiceUrl
                        placeholderText: page.manual ? "Enter the Dart VM Service URL" : "Select a simulator"
                        enabled: page.manual && !page.connected
                        onTextEdited: SettingsScreen.editUrl(text)
                    }
                    AppButton {
                        Layout.preferredHeight: 50
                        objectName: "connectionButton"
                        Layout.minimumWidth: 200
                        text: page.connected ? (page.manual ? "Disconnect" : "Disconnect & Stop App")
                                             : (page.manual ? "Manual Connect" : "Auto Connect")
                        fill: page.connected ? Theme.failed : Theme.passed
                        enabled: page.connected || SettingsScreen.canConnect
                        onClicked: SettingsScreen.connectOrDisconnect()
                    }
                }

                SectionTitle { text: "Flutter SDK Path" }
                RowLayout {
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    spacing: 12

                    IconField {
                        objectName: "flutterSdkPathField"
                        iconName: "folder"
                        accessibleLabel: "Flutter SDK Path"
                        readOnly: true
                        text: SettingsScreen.flutterSdkPath
                        placeholderText: "Select the Flutter SDK Root Directory"
                        enabled: !page.connected
                    }
                    AppButton {
                        Layout.preferredHeight: 50
                        Layout.minimumWidth: 200
                        text: "Browse"
                        enabled: !page.connected
                        onClicked: SettingsScreen.requestBrowseFlutterSdk()
                    }
                }

                Label {
                    Layout.leftMargin: 16
                    Layout.topMargin: 4
                    text: "Available Simulators"
                    font.pixelSize: Theme.bodySize
                    font.bold: true
                    color: Theme.inkVariant
                }
                RowLayout {
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    spacing: 12

                    RowLayout {
                        objectName: "loadingSimulators"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 50
                        visible: SettingsScreen.waitingForDevices
                        spacing: 10
                        BusyIndicator {
                            running: parent.visible
                            Layout.preferredWidth: 22
                            Layout.preferredHeight: 22
                            padding: 0
                            palette.dark: Theme.inProgress
                            Accessible.ignored: true
                        }
                        Label {
                            Layout.fillWidth: true
                            text: "Loading Simulators..."
                            font.pixelSize: Theme.bodySize
                            color: Theme.inkVariant
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                    }

                    ComboBox {
                        id: devices
                        objectName: "simulatorSelector"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 50
                        visible: !SettingsScreen.waitingForDevices
                        model: SettingsScreen.devices
                        textRole: "name"
                        currentIndex: SettingsScreen.selectedDeviceRow
                        displayText: currentIndex < 0 ? "-- Select Simulator--" : currentText
                        enabled: !page.connected && !SettingsScreen.devicesLoading
                        font.pixelSize: Theme.bodySize
                        leftPadding: 16
                        Accessible.name: "Available Simulators"
                        Accessible.description: displayText
                        onActivated: (index) => SettingsScreen.selectDeviceRow(index)

                        contentItem: Label {
                            text: devices.displayText
                            font: devices.font
                            color: devices.currentIndex < 0 ? Theme.outline
                                                            : (devices.enabled || page.connected ? Theme.ink : page.dimInk)
                            // Faded while connected: text and frame at one eighth.
                            opacity: page.connected ? 0.125 : 1
                            verticalAlignment: Text.AlignVCenter
                            elide: Text.ElideRight
                        }
                        background: Rectangle {
                            radius: 12
                            color: page.connected ? Theme.surfaceVariant : "white"
                            border.width: devices.visualFocus ? 2 : 1
                            border.color: devices.visualFocus ? Theme.primary
                                                              : Qt.rgba(Theme.outline.r, Theme.outline.g, Theme.outline.b,
                                                                        page.connected ? 0.125 : 0.5)
                        }
                        delegate: ItemDelegate {
                            required property int index
                            required property string name
                            width: devices.width
                            text: name
                            font: devices.font
                            highlighted: devices.highlightedIndex === index
                            Accessible.name: name
                        }
                    }

                    AppButton {
                        Layout.preferredHeight: 50
                        Layout.minimumWidth: 200
                        text: SettingsScreen.devicesLoading ? "Refreshing..." : "Refresh Simulators"
                        glyph: "refresh"
                        busy: SettingsScreen.devicesLoading
                        fill: Theme.inProgress
                        enabled: !page.connected && !SettingsScreen.devicesLoading
                        onClicked: SettingsScreen.refreshDevices()
                    }
                }

                SectionTitle { text: "Test Operations" }
                SettingSwitch {
                    switchName: "loggingSwitch"
                    text: "Enable test logging. This will show test cases, steps, and results in the Logs tab."
                    checkedValue: SettingsScreen.loggingOn
                    onActivated: SettingsScreen.toggleLogging()
                }

                SectionTitle { text: "Privacy & Performance" }
                SettingSwitch {
                    switchName: "telemetrySwitch"
                    text: "Share anonymous usage data & crash reports. This helps us identify bugs and prioritize features."
                    checkedValue: SettingsScreen.telemetryOn
                    onActivated: SettingsScreen.toggleTelemetry()
                }

                SectionTitle { text: "Application Settings" }
                LimitLine {
                    label: "Max. Number of Test Cases"
                    value: SettingsScreen.maxTestCases
                }
                LimitLine {
                    Layout.bottomMargin: 24
                    label: "Max. Number of Test Steps within a Test Case"
                    value: SettingsScreen.maxStepsPerTestCase
                }
            }
        }
    }
}
