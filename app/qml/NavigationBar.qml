// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tessera

// The bar at the top of a screen: a back control while the screen was pushed, the title (large or
// inline) and one trailing action, either text or an icon.
Rectangle {
    id: bar
    property string title
    property bool large: false
    property bool showsBack: false
    property string backText: ""
    property string actionText: ""
    property string actionIcon: ""
    property string actionName: actionText
    property bool actionEnabled: true
    signal back()
    signal action()

    implicitHeight: large ? 104 : 52
    color: Theme.groupedBackground

    RowLayout {
        id: toolbar
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 52
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        spacing: 0

        AbstractButton {
            id: backButton
            visible: bar.showsBack
            Layout.fillHeight: true
            Layout.maximumWidth: bar.width / 3
            leftPadding: 4
            rightPadding: 8
            Accessible.name: "Înapoi"
            Accessible.role: Accessible.Button
            onClicked: bar.back()
            background: Item { FocusRing { shown: backButton.visualFocus } }
            contentItem: RowLayout {
                spacing: 4
                opacity: backButton.pressed ? 0.4 : 1
                Icon { name: "chevron.left"; color: Theme.accent; Layout.preferredWidth: 12; Layout.preferredHeight: 21 }
                Text {
                    text: bar.backText
                    textFormat: Text.PlainText
                    color: Theme.accent
                    font.pixelSize: Theme.bodySize
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
            }
        }
        Item { Layout.fillWidth: true; Layout.fillHeight: true }
        AbstractButton {
            id: actionButton
            visible: bar.actionText !== "" || bar.actionIcon !== ""
            enabled: bar.actionEnabled
            Layout.fillHeight: true
            leftPadding: 8
            rightPadding: 8
            text: bar.actionText
            Accessible.name: bar.actionName
            Accessible.role: Accessible.Button
            onClicked: bar.action()
            background: Item { FocusRing { shown: actionButton.visualFocus } }
            contentItem: Item {
                implicitWidth: bar.actionIcon !== "" ? 28 : actionLabel.implicitWidth
                implicitHeight: 28
                opacity: actionButton.pressed ? 0.4 : (actionButton.enabled ? 1 : 0.35)
                Icon {
                    visible: bar.actionIcon !== ""
                    anchors.centerIn: parent
                    width: 24; height: 24
                    name: bar.actionIcon
                    color: Theme.accent
                }
                Text {
                    id: actionLabel
                    visible: bar.actionIcon === ""
                    anchors.centerIn: parent
                    text: bar.actionText
                    textFormat: Text.PlainText
                    color: Theme.accent
                    font.pixelSize: Theme.bodySize
                    font.weight: Font.DemiBold
                }
            }
        }
    }

    Text {
        // The inline title, centred over the whole bar whatever sits at its sides.
        visible: !bar.large
        anchors.centerIn: toolbar
        width: Math.max(0, bar.width - 2 * Math.max(backButton.visible ? backButton.width : 0,
                                                     actionButton.visible ? actionButton.width : 0) - 32)
        horizontalAlignment: Text.AlignHCenter
        text: bar.title
        textFormat: Text.PlainText
        color: Theme.label
        font.pixelSize: Theme.headlineSize
        font.weight: Font.DemiBold
        elide: Text.ElideRight
        Accessible.role: Accessible.TitleBar
        Accessible.name: text
    }
    Text {
        visible: bar.large
        anchors { left: parent.left; right: parent.right; top: toolbar.bottom; leftMargin: 20; rightMargin: 20 }
        text: bar.title
        textFormat: Text.PlainText
        color: Theme.label
        font.pixelSize: Theme.largeTitleSize
        font.weight: Font.Bold
        elide: Text.ElideRight
        Accessible.role: Accessible.TitleBar
        Accessible.name: text
    }
}
