// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import Tessera

// The mark of the control that has the keyboard focus: an outline in the accent colour just inside
// the control's edges. Put it in the control's background and bind `shown` to its focus.
Rectangle {
    property bool shown: false

    objectName: "focusRing"
    anchors.fill: parent
    anchors.margins: 1
    radius: 10
    color: "transparent"
    border.width: 2
    border.color: Theme.accent
    visible: shown
}
