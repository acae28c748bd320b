// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tessera

// A text field row: its label is its accessible name and, unless `placeholder` says otherwise, the
// placeholder while it is empty.
TextField {
    id: field
    property string label
    property string placeholder: label
    property bool separator: false

    Layout.fillWidth: true
    implicitHeight: 46
    leftPadding: 16
    rightPadding: 16
    placeholderText: placeholder
    placeholderTextColor: Theme.tertiaryLabel
    color: Theme.label
    selectionColor: Theme.accent
    selectedTextColor: "#FFFFFF"
    font.pixelSize: Theme.bodySize
    Accessible.name: label
    background: Item {
        Rectangle {
            visible: field.separator
            anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 16 }
            height: 1
            color: Theme.separator
        }
        FocusRing { shown: field.activeFocus && field.focusReason !== Qt.MouseFocusReason }
    }
}
