// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import Tessera

// One of the app's SVG icons (icons/<name>.svg), tinted in `color`, drawn sharp at twice its size.
Item {
    id: icon
    property string name
    property color color: Theme.label

    implicitWidth: 24
    implicitHeight: 24
    Accessible.ignored: true

    Image {
        anchors.fill: parent
        source: icon.name === "" ? "" : "image://icons/" + icon.name + "/" + icon.color.toString().slice(1)
        sourceSize: Qt.size(Math.ceil(icon.width * 2), Math.ceil(icon.height * 2))
        fillMode: Image.PreserveAspectFit
        smooth: true
    }
}
