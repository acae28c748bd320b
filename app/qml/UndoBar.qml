// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tessera

// "Card șters" with "Anulează", for ten seconds after a deletion: long enough to read it and reach
// the button. `undo` when it is pressed (or undoNow() is called), `expired` when the time runs out.
Rectangle {
    id: bar
    signal undo()
    signal expired()

    /// Shows the bar for ten seconds from now.
    function show() {
        visible = true
        timer.restart()
    }
    function hide() {
        timer.stop()
        visible = false
    }
    /// Takes the deletion back, as "Anulează" does, while the bar is shown.
    function undoNow() {
        if (!visible)
            return
        hide()
        undo()
    }

    visible: false
    implicitWidth: row.implicitWidth + 32
    implicitHeight: 48
    radius: 12
    color: Theme.dark ? "#3A3A3C" : "#1C1C1E"

    Timer {
        id: timer
        interval: 10000
        onTriggered: {
            bar.visible = false
            bar.expired()
        }
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 8
        spacing: 16
        Text {
            text: "Card șters"
            color: "#FFFFFF"
            font.pixelSize: Theme.subheadlineSize
            Layout.fillWidth: true
        }
        AbstractButton {
            id: undoButton
            Layout.fillHeight: true
            leftPadding: 8
            rightPadding: 8
            text: "Anulează"
            Accessible.name: text
            Accessible.role: Accessible.Button
            onClicked: bar.undoNow()
            contentItem: Text {
                text: undoButton.text
                color: Theme.dark ? "#0A84FF" : "#64D2FF"
                opacity: undoButton.pressed ? 0.4 : 1
                font.pixelSize: Theme.subheadlineSize
                font.weight: Font.DemiBold
                verticalAlignment: Text.AlignVCenter
            }
        }
    }
}
