import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TevraTests

// Offers a newer release found by the update check. Accepting opens the
// release's page in the browser; nothing is downloaded or run here.
Popup {
    id: sheet

    objectName: "updateOfferSheet"
    visible: UpdateOffer.available
    modal: true
    anchors.centerIn: Overlay.overlay
    width: 480
    padding: 24
    closePolicy: Popup.CloseOnEscape
    onClosed: UpdateOffer.dismiss()

    background: Rectangle {
        radius: 12
        color: "#FFFFFF"
        border.color: "#882BFF"
        border.width: 2
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 16

        // Popups are not items; the content announces the sheet.
        Accessible.role: Accessible.Dialog
        Accessible.name: heading.text

        Label {
            id: heading
            text: "Update available"
            font.pixelSize: 22
            font.bold: true
            color: "#2C2C2C"
        }

        Label {
            objectName: "updateOfferText"
            Layout.fillWidth: true
            text: UpdateOffer.text
            wrapMode: Text.WordWrap
            color: "#2C2C2C"
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            Button {
                objectName: "updateReleaseNotesButton"
                text: "Release Notes"
                flat: true
                visible: UpdateOffer.hasReleaseNotes
                onClicked: UpdateOffer.openReleaseNotes()
            }

            Item { Layout.fillWidth: true }

            AppButton {
                objectName: "updateLaterButton"
                text: "Later"
                outlined: true
                fill: Theme.brandPurple
                onClicked: sheet.close()
            }

            AppButton {
                objectName: "updateDownloadButton"
                text: "Download"
                glyph: "download"
                fill: Theme.brandPurple
                onClicked: {
                    UpdateOffer.openDownload()
                    sheet.close()
                }
            }
        }
    }
}
