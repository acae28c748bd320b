// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import Tessera

// The card list's search field: a rounded field with "Caută" as its placeholder. Escape clears it
// and hands the keys back through `done`.
TextField {
    id: field
    signal done()

    implicitHeight: 36
    leftPadding: 12
    rightPadding: 12
    placeholderText: "Caută"
    placeholderTextColor: Theme.secondaryLabel
    color: Theme.label
    selectionColor: Theme.accent
    selectedTextColor: "#FFFFFF"
    font.pixelSize: Theme.bodySize
    inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
    Accessible.name: "Caută"
    Accessible.role: Accessible.EditableText
    background: Rectangle {
        radius: 10
        color: Theme.pressed
        FocusRing { shown: field.activeFocus }
    }
    Keys.onEscapePressed: {
        clear()
        done()
    }
    // Down moves on into the list.
    Keys.onDownPressed: done()
}
