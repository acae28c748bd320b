// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tessera

// A button row: an icon and a title in the accent colour (red when destructive); with `busy` an
// untitled progress indicator takes the label's place.
AbstractButton {
    id: button
    property string iconName
    property bool destructive: false
    property bool busy: false
    property bool separator: false

    Layout.fillWidth: true
    implicitHeight: 46
    leftPadding: 16
    rightPadding: 16
    Accessible.name: busy ? "" : text
    Accessible.role: Accessible.Button

    readonly property color tint: !enabled ? Theme.tertiaryLabel : (destructive ? Theme.destructive : Theme.accent)

    background: Rectangle {
        color: button.pressed ? Theme.pressed : "transparent"
        radius: 10
        Rectangle {
            visible: button.separator
            anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 16 }
            height: 1
            color: Theme.separator
        }
        FocusRing { shown: button.visualFocus }
    }
    contentItem: Item {
        implicitHeight: 24
        RowLayout {
            visible: !button.busy
            anchors.fill: parent
            spacing: 10
            Icon {
                visible: button.iconName !== ""
                name: button.iconName
                color: button.tint
                Layout.preferredWidth: 22
                Layout.preferredHeight: 22
            }
            Text {
                text: button.text
                textFormat: Text.PlainText
                color: button.tint
                font.pixelSize: Theme.bodySize
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
        }
        BusyIndicator {
            visible: button.busy
            running: button.busy
            anchors.centerIn: parent
            width: 26
            height: 26
        }
    }
}
