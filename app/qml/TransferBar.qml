// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tessera

// The card list's import and export: two actions, the progress of a long import, and the outcome
// (a summary, or what could not be done) until it is dismissed. Asks for the password of an
// encrypted export when a file needs one.
ColumnLayout {
    id: bar
    property alias store: transfer.store
    /// Whether there is anything to export: "Exportă" waits for a card.
    property bool canExport: true
    spacing: 6

    function importUrls(urls) { transfer.importFiles(urls) }
    function importText(text) { transfer.importLinks(text) }
    function pasteLinks() { transfer.importLinks(transfer.clipboardText()) }

    CardTransfer {
        id: transfer
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 8
        Layout.rightMargin: 8
        spacing: 0
        Repeater {
            model: [
                { label: "Importă", dialog: "importDialog", needsCards: false },
                { label: "Exportă", dialog: "exportDialog", needsCards: true },
            ]
            delegate: AbstractButton {
                id: action
                required property var modelData
                enabled: !transfer.busy && (!modelData.needsCards || bar.canExport)
                text: modelData.label
                leftPadding: 12
                rightPadding: 12
                implicitHeight: 36
                Accessible.name: text
                Accessible.role: Accessible.Button
                onClicked: bar.openDialog(modelData.dialog)
                background: Item { FocusRing { shown: action.visualFocus } }
                contentItem: Text {
                    text: action.text
                    textFormat: Text.PlainText
                    color: action.enabled ? Theme.accent : Theme.tertiaryLabel
                    opacity: action.pressed ? 0.4 : 1
                    font.pixelSize: Theme.bodySize
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
        Item { Layout.fillWidth: true }
        AbstractButton {
            id: cancelImport
            visible: transfer.cancellable
            text: "Oprește importul"
            leftPadding: 12
            rightPadding: 12
            implicitHeight: 36
            Accessible.name: text
            Accessible.role: Accessible.Button
            onClicked: transfer.cancel()
            background: Item { FocusRing { shown: cancelImport.visualFocus } }
            contentItem: Text {
                text: cancelImport.text
                textFormat: Text.PlainText
                color: Theme.destructive
                opacity: cancelImport.pressed ? 0.4 : 1
                font.pixelSize: Theme.footnoteSize
                verticalAlignment: Text.AlignVCenter
            }
        }
        BusyIndicator {
            visible: transfer.busy
            running: transfer.busy
            Layout.preferredWidth: 24
            Layout.preferredHeight: 24
            Layout.rightMargin: 12
        }
    }

    ProgressBar {
        visible: transfer.busy && transfer.progress > 0 && transfer.progress < 1
        value: transfer.progress
        Layout.fillWidth: true
        Layout.leftMargin: 20
        Layout.rightMargin: 20
    }

    Rectangle {
        // The outcome of the last import or export.
        visible: transfer.message !== ""
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.bottomMargin: 8
        implicitHeight: outcome.implicitHeight + 20
        radius: 10
        color: Theme.cellBackground
        border.width: transfer.failed ? 1 : 0
        border.color: Theme.destructive
        ColumnLayout {
            id: outcome
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 10 }
            spacing: 8
            RowLayout {
                Layout.fillWidth: true
                Text {
                    text: transfer.message
                    textFormat: Text.PlainText
                    color: Theme.label
                    font.pixelSize: Theme.footnoteSize
                    wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                    Layout.fillWidth: true
                }
                AbstractButton {
                    id: dismiss
                    text: "Închide"
                    Accessible.name: text
                    Accessible.role: Accessible.Button
                    onClicked: transfer.dismissMessage()
                    background: Item { FocusRing { shown: dismiss.visualFocus } }
                    contentItem: Text {
                        text: "Închide"
                        color: Theme.accent
                        font.pixelSize: Theme.footnoteSize
                    }
                }
            }
            RowLayout {
                visible: transfer.needsPassword
                Layout.fillWidth: true
                TextField {
                    id: password
                    Layout.fillWidth: true
                    echoMode: TextInput.Password
                    placeholderText: "Parola exportului"
                    Accessible.name: "Parola exportului"
                    onAccepted: open.clicked()
                }
                AbstractButton {
                    id: open
                    text: "Deschide"
                    enabled: password.text !== "" && !transfer.busy
                    Accessible.name: text
                    Accessible.role: Accessible.Button
                    onClicked: {
                        transfer.importWithPassword(password.text)
                        password.clear()
                    }
                    background: Item { FocusRing { shown: open.visualFocus } }
                    contentItem: Text {
                        text: open.text
                        color: open.enabled ? Theme.accent : Theme.tertiaryLabel
                        font.pixelSize: Theme.bodySize
                    }
                }
            }
        }
    }

    // The file dialogs are made the first time one is opened: the window starts without them.
    Loader {
        id: dialogs
        active: false
        visible: false
        source: "TransferDialogs.qml"
        onLoaded: item.transfer = transfer
    }
    function openDialog(name) {
        dialogs.active = true
        if (dialogs.item)
            dialogs.item[name].open()
    }
}
