// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick

// The floor of compare-startup.py, shown by qmlscene: a window with a plain 20-row list. At its first
// swapped frame it prints the wall clock in milliseconds and ends.
Window {
    width: 390
    height: 844
    visible: true
    title: "minimal"
    onFrameSwapped: {
        console.log(Date.now())
        Qt.exit(0)
    }

    ListView {
        anchors.fill: parent
        model: 20
        delegate: Text {
            required property int index
            width: ListView.view.width
            height: 40
            text: "Rând " + index
        }
    }
}
