// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tessera

// The colour picker: swatches to start from, then hue, saturation and brightness (a card's colours
// are opaque). "Gata" hands the colour back through `picked`; "Anulează" changes nothing.
Popup {
    id: sheet
    property string title
    property color color: "#000000"
    signal picked(color color)

    /// Opens the picker on `initial`.
    function present(label, initial) {
        title = label
        color = initial
        hue.value = Math.max(0, initial.hsvHue)
        saturation.value = initial.hsvSaturation
        brightness.value = initial.hsvValue
        open()
    }

    function update() {
        color = Qt.hsva(hue.value, saturation.value, brightness.value, 1)
    }

    z: 50
    modal: true
    focus: true
    padding: 0
    // As wide as the screens: on a wide window it keeps their width, centred.
    width: parent ? Math.min(parent.width, 720) : 0
    x: parent ? (parent.width - width) / 2 : 0
    height: Math.min(parent ? parent.height - 12 : 0, content.implicitHeight + 24)
    y: parent ? parent.height - height : 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    Overlay.modal: Rectangle { color: Theme.dimmer }
    background: Rectangle {
        color: Theme.groupedBackground
        radius: 12
        Rectangle { anchors { left: parent.left; right: parent.right; bottom: parent.bottom } height: 12; color: parent.color }
    }

    contentItem: ColumnLayout {
        id: content
        spacing: 14

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 14
            Repeater {
                model: [ { text: "Anulează", done: false }, { text: "Gata", done: true } ]
                delegate: AbstractButton {
                    id: barButton
                    required property var modelData
                    required property int index
                    Layout.fillWidth: true
                    implicitHeight: 36
                    text: modelData.text
                    Accessible.name: text
                    Accessible.role: Accessible.Button
                    onClicked: {
                        if (modelData.done)
                            sheet.picked(sheet.color)
                        sheet.close()
                    }
                    background: Item { FocusRing { shown: barButton.visualFocus } }
                    contentItem: Text {
                        text: barButton.text
                        textFormat: Text.PlainText
                        color: Theme.accent
                        opacity: barButton.pressed ? 0.4 : 1
                        font.pixelSize: Theme.bodySize
                        font.weight: barButton.modelData.done ? Font.DemiBold : Font.Normal
                        horizontalAlignment: barButton.index === 0 ? Text.AlignLeft : Text.AlignRight
                        verticalAlignment: Text.AlignVCenter
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            spacing: 14
            Rectangle {
                Layout.preferredWidth: 52
                Layout.preferredHeight: 52
                radius: 26
                color: sheet.color
                border.width: 1
                border.color: Theme.quaternaryLabel
            }
            Text {
                Layout.fillWidth: true
                text: sheet.title
                textFormat: Text.PlainText
                color: Theme.label
                font.pixelSize: Theme.headlineSize
                font.weight: Font.DemiBold
            }
        }

        Grid {
            // Swatches to start from.
            Layout.alignment: Qt.AlignHCenter
            columns: 8
            spacing: 10
            Repeater {
                model: ["#1C1C1E", "#3A3A3C", "#8E8E93", "#FFFFFF", "#FF3B30", "#FF9500", "#FFCC00", "#34C759",
                        "#00C7BE", "#30B0C7", "#007AFF", "#5856D6", "#AF52DE", "#FF2D55", "#A2845E", "#1F6F50"]
                delegate: AbstractButton {
                    id: swatchButton
                    required property string modelData
                    readonly property color swatch: modelData
                    width: 34
                    height: 34
                    Accessible.name: modelData
                    onClicked: sheet.present(sheet.title, swatch)
                    background: Rectangle {
                        radius: 17
                        color: swatchButton.modelData
                        border.width: 1
                        border.color: Theme.quaternaryLabel
                        FocusRing {
                            anchors.margins: -4
                            radius: 21
                            shown: swatchButton.visualFocus
                        }
                    }
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.bottomMargin: 12
            spacing: 2
            Text { text: "Nuanță"; color: Theme.secondaryLabel; font.pixelSize: Theme.footnoteSize }
            Slider {
                id: hue
                Layout.fillWidth: true; from: 0; to: 1; onMoved: sheet.update(); Accessible.name: "Nuanță"
                FocusRing { shown: hue.visualFocus }
            }
            Text { text: "Saturație"; color: Theme.secondaryLabel; font.pixelSize: Theme.footnoteSize }
            Slider {
                id: saturation
                Layout.fillWidth: true; from: 0; to: 1; onMoved: sheet.update(); Accessible.name: "Saturație"
                FocusRing { shown: saturation.visualFocus }
            }
            Text { text: "Luminozitate"; color: Theme.secondaryLabel; font.pixelSize: Theme.footnoteSize }
            Slider {
                id: brightness
                Layout.fillWidth: true; from: 0; to: 1; onMoved: sheet.update(); Accessible.name: "Luminozitate"
                FocusRing { shown: brightness.visualFocus }
            }
        }
    }
}
