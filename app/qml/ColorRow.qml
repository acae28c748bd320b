// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tessera

// A colour row: its label and a swatch of the colour; a tap asks for a new colour.
AbstractButton {
    id: row
    property color color
    property bool separator: false

    Layout.fillWidth: true
    implicitHeight: 46
    leftPadding: 16
    rightPadding: 16
    Accessible.name: text
    Accessible.role: Accessible.Button

    background: Rectangle {
        color: row.pressed ? Theme.pressed : "transparent"
        radius: 10
        Rectangle {
            visible: row.separator
            anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 16 }
            height: 1
            color: Theme.separator
        }
        FocusRing { shown: row.visualFocus }
    }
    contentItem: RowLayout {
        spacing: 10
        Text {
            text: row.text
            textFormat: Text.PlainText
            color: Theme.label
            font.pixelSize: Theme.bodySize
            Layout.fillWidth: true
        }
        Rectangle {
            Layout.preferredWidth: 28
            Layout.preferredHeight: 28
            radius: 14
            color: "transparent"
            border.width: 3
            border.color: Theme.separator
            Rectangle {
                anchors.centerIn: parent
                width: 20
                height: 20
                radius: 10
                color: row.color
                border.width: 1
                border.color: Theme.quaternaryLabel
            }
        }
    }
}
