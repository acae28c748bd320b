// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tessera

// "Arată codul": the card's barcode drawn large and sharp on white, to hold up to a till's scanner,
// with its value in text beneath it; or, when the value cannot be drawn in its format, why not.
// "Gata" or Escape closes it.
Popup {
    id: view
    property string title
    property string value
    property int formatIndex: 3
    /// Said under the code instead of its value, when set.
    property string caption

    /// Shows the code of a card: its title, barcode value and format (index in the picker's order).
    function show(cardTitle, barcodeValue, barcodeFormatIndex) {
        title = cardTitle
        value = barcodeValue
        formatIndex = barcodeFormatIndex
        caption = ""
        open()
    }
    /// Shows a card's Catima share link as a QR code, for Catima on a phone to scan.
    function showCatimaLink(cardTitle, link) {
        title = cardTitle
        value = link
        formatIndex = 0
        caption = "Scanează codul cu Catima pe telefon: cardul se adaugă acolo, fără rețea."
        open()
    }

    parent: Overlay.overlay
    x: 0
    y: 0
    z: 60
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape
    background: Rectangle { color: "#FFFFFF" }

    contentItem: ColumnLayout {
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 8
            Layout.fillHeight: false
            Layout.preferredHeight: 52
            Text {
                text: view.title === "" ? "Card nou" : view.title
                textFormat: Text.PlainText
                color: "#000000"
                font.pixelSize: Theme.headlineSize
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                Layout.fillWidth: true
                Accessible.role: Accessible.TitleBar
                Accessible.name: text
            }
            AbstractButton {
                id: done
                Layout.fillHeight: true
                leftPadding: 12
                rightPadding: 12
                text: "Gata"
                Accessible.name: text
                Accessible.role: Accessible.Button
                onClicked: view.close()
                background: Item { FocusRing { shown: done.visualFocus } }
                contentItem: Text {
                    text: done.text
                    color: "#007AFF"
                    opacity: done.pressed ? 0.4 : 1
                    font.pixelSize: Theme.bodySize
                    font.weight: Font.DemiBold
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }

        BarcodeView {
            id: code
            visible: problem === ""
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: 16
            value: view.value
            formatIndex: view.formatIndex
            Accessible.role: Accessible.Graphic
            Accessible.name: "Codul cardului"
        }
        Text {
            visible: code.problem === ""
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.bottomMargin: 28
            horizontalAlignment: Text.AlignHCenter
            text: view.caption !== "" ? view.caption : view.value
            textFormat: Text.PlainText
            color: "#000000"
            font.pixelSize: view.caption !== "" ? Theme.bodySize : Theme.title2Size
            font.family: view.caption !== "" ? Theme.fontFamily : "monospace"
            wrapMode: view.caption !== "" ? Text.Wrap : Text.WrapAnywhere
        }
        Text {
            visible: code.problem !== ""
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: 24
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: code.problem
            textFormat: Text.PlainText
            color: "#C4281C"
            font.pixelSize: Theme.bodySize
            wrapMode: Text.Wrap
        }
    }
}
