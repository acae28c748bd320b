// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import Tessera

// One row of the card list: the 90-point frame of its card plus 4 above and below. The card, taller
// than its frame, stands out of it centred, so the cards stack like a wallet: every later row lies
// over the one before and takes the taps where its card shows. A tap opens the card, a swipe to the
// left offers "Șterge", a right click (or the menu key) the row's context menu.
SwipeDelegate {
    id: row
    required property int index
    required property string cardId
    required property string title
    required property bool hasBarcode
    required property color backgroundColor
    required property color backgroundColor2
    required property bool useGradient
    required property color foregroundColor
    required property url logoSource
    required property string barcodeValue
    required property int barcodeFormatIndex
    /// The sync conflict copy that brought the card in, until it is kept or deleted; else empty.
    required property string conflictCopyOf
    /// Whether the keyboard selection is drawn around the row's card.
    property bool selected: false
    readonly property real cardTop: topPadding + (availableHeight - preview.height) / 2
    readonly property bool isLast: index === ListView.view.count - 1

    /// The row's card is to be opened.
    signal openRequested()
    /// The row's context menu is to be shown at `x`, `y` of `item`.
    signal menuRequested(Item item, real x, real y)
    /// The row's card is to be deleted.
    signal deleteRequested()

    z: index
    width: ListView.view.width
    height: 98
    // Qt Quick's software renderer draws a shape without any clip once the clips leave nothing of
    // it: the header of a card scrolled out of the list's view would be drawn over the toolbar
    // above the list. A row is therefore drawn only while its card's header (the last row: its
    // whole card) is in the view; the rest of the card lies under the next row's card anyway.
    readonly property real drawnHeight: isLast ? preview.height : preview.headerHeight
    visible: !ListView.view || (y + cardTop + drawnHeight > ListView.view.contentY
                                && y + cardTop < ListView.view.contentY + ListView.view.height)
    // A reused row starts closed, whatever the card it showed before was doing.
    ListView.onReused: swipe.close()
    padding: 0
    focusPolicy: Qt.NoFocus
    leftPadding: 20
    rightPadding: 20
    topPadding: 4
    bottomPadding: 4
    text: title
    Accessible.name: (title === "" ? "Card nou" : title) + (conflictCopyOf === "" ? "" : ", din copia de conflict")
    containmentMask: Item {
        x: 0
        y: row.cardTop
        width: row.width
        height: row.isLast ? preview.height : row.height
    }

    background: null
    contentItem: Item {
        CardPreview {
            // The preview never takes the tap: every tap goes to the row.
            id: preview
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            height: implicitHeight
            enabled: false
            title: row.title
            hasBarcode: row.hasBarcode
            backgroundColor: row.backgroundColor
            backgroundColor2: row.backgroundColor2
            useGradient: row.useGradient
            foregroundColor: row.foregroundColor
            logoSource: row.logoSource
            opacity: row.pressed ? 0.85 : 1
        }
        Rectangle {
            // The keyboard selection: a ring around the part of the card that shows.
            objectName: "focusRing"
            visible: row.selected
            x: -4
            y: row.cardTop - 4
            width: parent.width + 8
            height: (row.isLast ? preview.height : row.height) + 4
            radius: 20
            color: "transparent"
            border.width: 3
            border.color: Theme.accent
        }
        Rectangle {
            // A card that a sync conflict copy brought in says so until it is kept or deleted.
            objectName: "conflictCopyMarker"
            visible: row.conflictCopyOf !== ""
            anchors.right: parent.right
            anchors.rightMargin: 12
            y: row.cardTop + 8
            width: markerText.implicitWidth + 16
            height: markerText.implicitHeight + 6
            radius: height / 2
            color: Theme.dimmer
            Text {
                id: markerText
                anchors.centerIn: parent
                text: "Din copia de conflict"
                color: "#FFFFFF"
                font.pixelSize: Theme.captionSize
                font.weight: Font.DemiBold
            }
        }
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.RightButton
            onClicked: mouse => row.openMenu(mouse.x, mouse.y)
        }
    }

    /// Asks for the row's context menu, at a point of its content or below its top-left corner.
    function openMenu(x, y) {
        row.menuRequested(contentItem, x === undefined ? 20 : x, y === undefined ? 20 : y)
    }

    swipe.right: Item {
        width: 108
        height: row.height
        anchors.right: parent.right
        Rectangle {
            // The swipe's delete action; SwipeDelegate routes its taps.
            id: deleteAction
            x: 0
            y: row.cardTop
            height: row.isLast ? preview.height : row.height
            width: 88
            radius: 16
            color: Theme.destructive
            opacity: deleteAction.SwipeDelegate.pressed ? 0.8 : 1
            Accessible.name: "Șterge"
            Accessible.role: Accessible.Button
            SwipeDelegate.onClicked: row.deleteRequested()
            Text {
                anchors.centerIn: parent
                text: "Șterge"
                color: "#FFFFFF"
                font.pixelSize: Theme.bodySize
                font.weight: Font.DemiBold
            }
        }
    }

    onClicked: row.openRequested()
}
