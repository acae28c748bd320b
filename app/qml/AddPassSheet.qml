// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tessera

// The add-pass sheet: the pass as the wallet will show it, read from the pass's own files, with
// "Anulează" and "Adaugă". It opens above every sheet already open in the window.
Popup {
    id: popup
    required property AddPassSheetModel sheet

    z: 100
    // As wide as the screens: on a wide window it keeps their width, centred.
    width: parent ? Math.min(parent.width, 720) : 0
    x: parent ? (parent.width - width) / 2 : 0
    height: parent ? parent.height - topGap : 0
    readonly property int topGap: 12
    // How far below its place the sheet is while it slides in or out.
    property real slide: 0
    y: topGap + slide
    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape

    // It slides up from the window's bottom edge and back down, over a dimmer that fades with it.
    enter: Transition {
        NumberAnimation {
            property: "slide"
            from: popup.height + popup.topGap
            to: 0
            duration: Theme.sheetSlideDuration
            easing.type: Easing.OutCubic
        }
    }
    exit: Transition {
        NumberAnimation {
            property: "slide"
            to: popup.height + popup.topGap
            duration: Theme.sheetSlideDuration
            easing.type: Easing.OutCubic
        }
    }
    Overlay.modal: Rectangle {
        color: Theme.dimmer
        Behavior on opacity { NumberAnimation { duration: Theme.sheetSlideDuration; easing.type: Easing.OutCubic } }
    }

    background: Rectangle {
        color: Theme.groupedBackground
        radius: 12
        Rectangle { anchors { left: parent.left; right: parent.right; bottom: parent.bottom } height: 12; color: parent.color }
    }

    Connections {
        target: popup.sheet
        function onCloseRequested() { popup.close() }
    }
    onClosed: sheet.sheetClosed()

    contentItem: Item {
        RowLayout {
            id: buttonBar
            anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 8; rightMargin: 8 }
            height: 56
            Repeater {
                model: [ { text: "Anulează", strong: false }, { text: "Adaugă", strong: true } ]
                delegate: AbstractButton {
                    id: barButton
                    required property var modelData
                    required property int index
                    Layout.fillHeight: true
                    Layout.alignment: index === 0 ? Qt.AlignLeft : Qt.AlignRight
                    Layout.fillWidth: true
                    leftPadding: 8
                    rightPadding: 8
                    text: modelData.text
                    Accessible.name: text
                    Accessible.role: Accessible.Button
                    onClicked: modelData.strong ? popup.sheet.add() : popup.sheet.cancel()
                    contentItem: Text {
                        text: barButton.text
                        textFormat: Text.PlainText
                        color: Theme.accent
                        opacity: barButton.pressed ? 0.4 : 1
                        font.pixelSize: Theme.bodySize
                        font.weight: barButton.modelData.strong ? Font.DemiBold : Font.Normal
                        horizontalAlignment: barButton.index === 0 ? Text.AlignLeft : Text.AlignRight
                        verticalAlignment: Text.AlignVCenter
                    }
                }
            }
        }

        Flickable {
            id: flick
            anchors { left: parent.left; right: parent.right; top: buttonBar.bottom; bottom: parent.bottom }
            contentWidth: width
            contentHeight: body.implicitHeight + 32
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            ColumnLayout {
                id: body
                width: flick.width
                spacing: 0
                readonly property PhoneDelivery phone: popup.sheet.phone
                // Lists opened from the sheet (the address box's) show in the same overlay, above it.
                readonly property real listZ: popup.z + 1

                ColumnLayout {
                    // While the link is open it takes the pass's place at the top: a phone pointed
                    // at the screen reads the link's QR code, not the card's.
                    id: linkPanel
                    visible: body.phone.isOpen
                    Layout.fillWidth: true
                    Layout.leftMargin: 32
                    Layout.rightMargin: 32
                    Layout.topMargin: 8
                    spacing: 8
                    Rectangle {
                        color: "#FFFFFF"
                        radius: 8
                        Layout.alignment: Qt.AlignHCenter
                        Layout.preferredWidth: Math.min(linkPanel.width, 300)
                        Layout.preferredHeight: Layout.preferredWidth
                        BarcodeView {
                            anchors.fill: parent
                            anchors.margins: 12
                            value: body.phone.url
                            formatIndex: 0
                            Accessible.role: Accessible.Graphic
                            Accessible.name: "Codul QR al linkului"
                        }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        TextEdit {
                            // Selectable, for a browser on this machine or a message to the phone.
                            id: linkText
                            Layout.fillWidth: true
                            text: body.phone.url
                            textFormat: TextEdit.PlainText
                            readOnly: true
                            selectByMouse: true
                            selectByKeyboard: true
                            color: Theme.secondaryLabel
                            selectionColor: Theme.accent
                            font.pixelSize: Theme.footnoteSize
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: TextEdit.WrapAnywhere
                            Accessible.name: "Linkul"
                        }
                        AbstractButton {
                            id: copyButton
                            text: "Copiază"
                            leftPadding: 8
                            rightPadding: 8
                            implicitHeight: 32
                            Accessible.name: text
                            Accessible.role: Accessible.Button
                            onClicked: {
                                linkText.selectAll()
                                linkText.copy()
                                linkText.deselect()
                            }
                            contentItem: Text {
                                text: copyButton.text
                                textFormat: Text.PlainText
                                color: Theme.accent
                                opacity: copyButton.pressed ? 0.4 : 1
                                font.pixelSize: Theme.footnoteSize
                                verticalAlignment: Text.AlignVCenter
                            }
                        }
                    }
                    Repeater {
                        model: body.phone.isOpen
                               ? ["Linkul se închide în " + body.phone.timeLeft + ".",
                                  "Pass-ul trece necriptat prin rețeaua locală."]
                               : []
                        delegate: Text {
                            required property string modelData
                            Layout.fillWidth: true
                            text: modelData
                            textFormat: Text.PlainText
                            color: Theme.secondaryLabel
                            font.pixelSize: Theme.footnoteSize
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                        }
                    }
                    Text {
                        visible: body.phone.developmentSigned
                        Layout.fillWidth: true
                        text: "Pass-ul are semnătura de dezvoltare: un iPhone nu îl primește."
                        textFormat: Text.PlainText
                        color: Theme.secondaryLabel
                        font.pixelSize: Theme.footnoteSize
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                    }
                }
                Connections {
                    // The link's panel comes in at the top, where the sheet scrolls back to.
                    target: body.phone
                    function onStateChanged() {
                        if (body.phone.isOpen)
                            flick.contentY = 0
                    }
                }

                Rectangle {
                    // The pass itself, in its own colours.
                    id: pass
                    visible: !body.phone.isOpen
                    Layout.fillWidth: true
                    Layout.leftMargin: 24
                    Layout.rightMargin: 24
                    Layout.topMargin: 8
                    implicitHeight: passColumn.implicitHeight
                    radius: 14
                    color: popup.sheet.backgroundColor
                    clip: true
                    // The title shows once: the strip Tessera draws carries it, so where there is a
                    // strip neither the description nor an organisation of the same words repeat it.
                    readonly property bool hasStrip: popup.sheet.stripSource.toString() !== ""

                    ColumnLayout {
                        id: passColumn
                        width: parent.width
                        spacing: 0

                        RowLayout {
                            Layout.fillWidth: true
                            Layout.margins: 14
                            spacing: 10
                            Image {
                                visible: popup.sheet.iconSource.toString() !== ""
                                source: popup.sheet.iconSource
                                Layout.preferredWidth: 29
                                Layout.preferredHeight: 29
                                fillMode: Image.PreserveAspectFit
                                smooth: true
                            }
                            Text {
                                visible: !(pass.hasStrip && popup.sheet.organizationName === popup.sheet.description)
                                text: popup.sheet.organizationName
                                textFormat: Text.PlainText
                                color: popup.sheet.foregroundColor
                                font.pixelSize: Theme.headlineSize
                                font.weight: Font.DemiBold
                                elide: Text.ElideRight
                                Layout.fillWidth: true
                            }
                        }
                        Image {
                            visible: pass.hasStrip
                            source: popup.sheet.stripSource
                            Layout.fillWidth: true
                            Layout.preferredHeight: width * (sourceSize.height > 0 ? sourceSize.height / sourceSize.width : 0.33)
                            fillMode: Image.PreserveAspectCrop
                            smooth: true
                        }
                        Text {
                            visible: !pass.hasStrip && popup.sheet.description !== popup.sheet.organizationName
                            Layout.fillWidth: true
                            Layout.leftMargin: 14
                            Layout.rightMargin: 14
                            Layout.topMargin: 12
                            text: popup.sheet.description
                            textFormat: Text.PlainText
                            color: popup.sheet.labelColor
                            font.pixelSize: Theme.footnoteSize
                            wrapMode: Text.Wrap
                        }
                        Rectangle {
                            // The barcode on white, as a scanner at the till wants it.
                            visible: popup.sheet.barcodeSource.toString() !== ""
                            Layout.alignment: Qt.AlignHCenter
                            Layout.topMargin: 16
                            Layout.bottomMargin: 18
                            implicitWidth: barcodeColumn.implicitWidth + 24
                            implicitHeight: barcodeColumn.implicitHeight + 20
                            radius: 8
                            color: "#FFFFFF"
                            ColumnLayout {
                                id: barcodeColumn
                                anchors.centerIn: parent
                                spacing: 6
                                Image {
                                    id: barcodeImage
                                    source: popup.sheet.barcodeSource
                                    Layout.alignment: Qt.AlignHCenter
                                    Layout.preferredWidth: popup.sheet.barcodeIsLinear ? Math.min(pass.width - 64, 260) : 150
                                    Layout.preferredHeight: popup.sheet.barcodeIsLinear ? 70
                                                          : width * (sourceSize.width > 0 ? sourceSize.height / sourceSize.width : 1)
                                    fillMode: Image.PreserveAspectFit
                                    smooth: false
                                    Accessible.role: Accessible.Graphic
                                    Accessible.name: "Cod de bare"
                                }
                                Text {
                                    Layout.alignment: Qt.AlignHCenter
                                    Layout.maximumWidth: barcodeImage.width
                                    text: popup.sheet.barcodeText
                                    textFormat: Text.PlainText
                                    color: "#000000"
                                    font.pixelSize: Theme.captionSize
                                    elide: Text.ElideMiddle
                                }
                            }
                        }
                        Item { visible: popup.sheet.barcodeSource.toString() === ""; Layout.preferredHeight: 16 }
                    }
                }

                FormSection {
                    // The pass on to a phone or another program, by the tools this desktop has.
                    id: sendSection
                    title: "Trimite"
                    readonly property DesktopShare share: popup.sheet.share
                    readonly property PhoneDelivery phone: body.phone
                    FormButton {
                        text: sendSection.phone.isOpen ? "Oprește linkul" : "Trimite pe telefon"
                        destructive: sendSection.phone.isOpen
                        // Without a choice the link listens where the default route leads.
                        onClicked: sendSection.phone.isOpen ? sendSection.phone.stop()
                                                            : sendSection.phone.start(addressBox.visible ? addressBox.currentIndex : -1)
                    }
                    Repeater {
                        model: sendSection.share.devices
                        delegate: FormButton {
                            required property var modelData
                            required property int index
                            separator: true
                            text: "Trimite cu KDE Connect: " + modelData.name
                            onClicked: sendSection.share.sendWithKdeConnect(modelData.id)
                        }
                    }
                    FormButton {
                        visible: sendSection.share.canEmail
                        separator: true
                        text: "Trimite prin e-mail"
                        onClicked: sendSection.share.email()
                    }
                    FormButton {
                        visible: sendSection.share.canOpen
                        separator: true
                        text: "Deschide"
                        onClicked: sendSection.share.open()
                    }
                }
                ColumnLayout {
                    // Where the link listens, and what became of it.
                    id: phonePanel
                    readonly property PhoneDelivery phone: body.phone
                    Layout.fillWidth: true
                    Layout.leftMargin: 32
                    Layout.rightMargin: 32
                    Layout.topMargin: 12
                    spacing: 8
                    ComboBox {
                        id: addressBox
                        visible: phonePanel.phone.addresses.length > 1
                        model: phonePanel.phone.addresses
                        Layout.fillWidth: true
                        Accessible.name: "Adresa din rețeaua locală"
                        onActivated: if (phonePanel.phone.isOpen) phonePanel.phone.start(currentIndex)
                        popup.z: body.listZ
                    }
                    Text {
                        visible: phonePanel.phone.downloadedBy !== "" || phonePanel.phone.message !== ""
                        Layout.fillWidth: true
                        text: phonePanel.phone.downloadedBy !== "" ? phonePanel.phone.downloadedBy : phonePanel.phone.message
                        textFormat: Text.PlainText
                        color: phonePanel.phone.downloadedBy !== "" ? Theme.label : Theme.destructive
                        font.pixelSize: Theme.footnoteSize
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                    }
                }
                Text {
                    visible: sendSection.share.message !== ""
                    Layout.fillWidth: true
                    Layout.leftMargin: 32
                    Layout.rightMargin: 32
                    Layout.topMargin: 8
                    text: sendSection.share.message
                    textFormat: Text.PlainText
                    color: sendSection.share.failed ? Theme.destructive : Theme.secondaryLabel
                    font.pixelSize: Theme.footnoteSize
                    wrapMode: Text.Wrap
                }

                Repeater {
                    // The back of the pass.
                    model: popup.sheet.backFields
                    delegate: ColumnLayout {
                        required property var modelData
                        Layout.fillWidth: true
                        Layout.leftMargin: 40
                        Layout.rightMargin: 40
                        Layout.topMargin: 18
                        spacing: 2
                        Text {
                            text: modelData.label
                            textFormat: Text.PlainText
                            color: Theme.secondaryLabel
                            font.pixelSize: Theme.footnoteSize
                        }
                        Text {
                            Layout.fillWidth: true
                            text: modelData.value
                            textFormat: Text.PlainText
                            color: Theme.label
                            font.pixelSize: Theme.bodySize
                            wrapMode: Text.WrapAnywhere
                        }
                    }
                }

                Text {
                    visible: popup.sheet.errorMessage !== ""
                    Layout.fillWidth: true
                    Layout.margins: 40
                    Layout.topMargin: 16
                    text: popup.sheet.errorMessage
                    textFormat: Text.PlainText
                    color: Theme.destructive
                    font.pixelSize: Theme.footnoteSize
                    wrapMode: Text.Wrap
                }
            }
        }
    }
}
