// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Layouts
import Tessera

// A group of rows on one rounded cell, with an optional header above it.
ColumnLayout {
    id: section
    property string title
    default property alias rows: rowsColumn.data

    Layout.fillWidth: true
    Layout.leftMargin: 16
    Layout.rightMargin: 16
    Layout.topMargin: 18
    spacing: 7

    Text {
        visible: section.title !== ""
        Layout.leftMargin: 16
        text: section.title
        textFormat: Text.PlainText
        color: Theme.secondaryLabel
        font.pixelSize: Theme.footnoteSize
        font.weight: Font.Medium
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: rowsColumn.implicitHeight
        radius: 10
        color: Theme.cellBackground
        ColumnLayout {
            id: rowsColumn
            width: parent.width
            spacing: 0
        }
    }
}
