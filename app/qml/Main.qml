// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import Tessera

// The one window: the card list at the root of the app's navigation stack. It can be resized down
// to 360 x 560; on a wide window the screens keep a comfortable width, centred.
ApplicationWindow {
    id: window
    width: 390
    height: 844
    minimumWidth: 360
    minimumHeight: 560
    // Shown by the shell once it has the size and place of the last run.
    visible: false
    title: "Tessera"
    color: Theme.groupedBackground
    font.family: Theme.fontFamily
    font.pixelSize: Theme.bodySize

    /// The widest the screens grow; the window's room beyond it stays on both sides.
    readonly property int contentMaximumWidth: 720

    StackView {
        id: navigation
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, window.contentMaximumWidth)
        focus: true
        initialItem: ContentView { }
    }
}
