import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TevraTests

// "Select Test Creation Method": the manual builder or the AI wizard, then
// "Continue".
Rectangle {
    id: page
    objectName: "testCaseSelectionPage"
    color: Theme.surface

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 32
        spacing: 20

        Label {
            text: "Select Test Creation Method"
            font.pixelSize: Theme.headlineSize
            font.bold: true
            color: Theme.ink
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        CreationMethodCard {
            Layout.fillWidth: true
            Layout.fillHeight: true
            method: "testBuilder"
            animation: "testbuilder"
            title: "Manual\nTest Builder"
            description: "Use this option for maximum control over your test cases. You can create, edit, and delete test cases manually."
        }
        CreationMethodCard {
            Layout.fillWidth: true
            Layout.fillHeight: true
            method: "wizardMagic"
            animation: "wizardmagic"
            title: "AI Test\nWizard"
            description: "Use this option to let AI generate test cases for you. Simply describe what you want to test and the AI will create test cases for you."
        }

        AppButton {
            Layout.alignment: Qt.AlignRight
            text: "Continue"
            glyph: "arrow_forward"
            enabled: ChosenCreationMethod.chosen
            onClicked: ChosenCreationMethod.proceed()
        }
    }
}
