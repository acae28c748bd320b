// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Shapes
import QtQuick.Layouts
import Tessera

// One card as the user knows it: a header 110 high in the card's colours with its logo and title,
// over a strip in the page colour that shows whether the card has a barcode. Continuous corners of
// radius 16, a faint outline and a soft shadow. Given a frame shorter than its own height (the
// list's rows), the card is centred in the frame and shows through it.
Item {
    id: card
    property string title
    property bool hasBarcode: false
    property color backgroundColor: "#1C1C1E"
    property color backgroundColor2: "#3A3A3C"
    property bool useGradient: true
    property color foregroundColor: "#FFFFFF"
    property url logoSource

    /// How much of the card a view that scrolls it has moved out above its top edge; 0 by default.
    /// Qt Quick's software renderer draws a shape without any clip once the clips leave nothing of
    /// it, so what is wholly above that edge is not drawn at all.
    property real hiddenAbove: 0
    readonly property int headerHeight: 110
    readonly property real naturalHeight: headerHeight + strip.height
    // Where the card's top sits in the frame: 0 when the frame is the card's own size.
    readonly property real offset: (height - naturalHeight) / 2
    readonly property string outline: Appearance.continuousRect(width, height, 16)

    implicitWidth: 320
    implicitHeight: naturalHeight
    Accessible.role: Accessible.Graphic
    Accessible.name: title

    BorderImage {
        source: Appearance.cardShadow
        x: -Appearance.cardShadowMargin
        y: -Appearance.cardShadowMargin + 4
        width: card.width + 2 * Appearance.cardShadowMargin
        height: card.height + 2 * Appearance.cardShadowMargin
        border { left: Appearance.cardShadowBorder; right: Appearance.cardShadowBorder
                 top: Appearance.cardShadowBorder; bottom: Appearance.cardShadowBorder }
        visible: card.width > 2 * Appearance.cardShadowBorder && card.height > 2 * Appearance.cardShadowBorder
    }

    // The strip's colour under the whole card.
    Shape {
        anchors.fill: parent
        visible: card.height > card.hiddenAbove
        ShapePath {
            strokeColor: "transparent"
            fillColor: Theme.systemBackground
            PathSvg { path: card.outline }
        }
    }

    // The header: the card's outline filled with its colours, kept to the header's rows.
    Item {
        id: header
        y: Math.max(0, card.offset)
        width: card.width
        height: Math.max(0, Math.min(card.height, card.offset + card.headerHeight) - y)
        clip: true
        visible: y + height > card.hiddenAbove

        Shape {
            y: -header.y
            width: card.width
            height: card.height
            ShapePath {
                strokeColor: "transparent"
                fillColor: card.backgroundColor
                fillGradient: card.useGradient ? gradient : null
                PathSvg { path: card.outline }
            }
            LinearGradient {
                id: gradient
                x1: 0; y1: card.offset
                x2: card.width; y2: card.offset + card.headerHeight
                GradientStop { position: 0; color: card.backgroundColor }
                GradientStop { position: 1; color: card.backgroundColor2 }
            }
        }

        RowLayout {
            y: card.offset - header.y
            width: card.width
            height: card.headerHeight
            spacing: 12
            Item { Layout.preferredWidth: 6; Layout.fillHeight: true }  // 18 with the spacing
            Image {
                id: logo
                visible: card.logoSource.toString() !== ""
                source: card.logoSource
                Layout.preferredWidth: 36
                Layout.preferredHeight: 36
                fillMode: Image.PreserveAspectFit
                smooth: true
                Accessible.ignored: true
            }
            Text {
                text: card.title
                textFormat: Text.PlainText
                color: card.foregroundColor
                font.pixelSize: Theme.headlineSize
                font.weight: Font.DemiBold
                // A long title takes two lines at most and ends in "…": it never runs out of the
                // header into the next card.
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                Layout.fillWidth: true
                Layout.maximumHeight: card.headerHeight
            }
            Item { Layout.preferredWidth: 6; Layout.fillHeight: true }
        }
    }

    // The strip: whether the card has a barcode yet; the value itself is never shown.
    Item {
        id: stripClip
        y: Math.max(0, card.offset + card.headerHeight)
        width: card.width
        height: Math.max(0, card.height - y)
        clip: true
        visible: y + height > card.hiddenAbove
        Item {
            id: strip
            y: card.offset + card.headerHeight - stripClip.y
            width: card.width
            height: card.hasBarcode ? 20 + glyph.height + 20 : 24 + placeholder.implicitHeight + 24
            Text {
                id: placeholder
                visible: !card.hasBarcode
                anchors.centerIn: parent
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "fără cod încă"
                color: Theme.secondaryLabel
                font.pixelSize: Theme.captionSize
            }
            Icon {
                id: glyph
                visible: card.hasBarcode
                anchors.centerIn: parent
                width: 50
                height: 40
                name: "barcode"
                color: Theme.label
            }
        }
    }

    Shape {
        anchors.fill: parent
        ShapePath {
            strokeColor: Theme.quaternaryLabel
            strokeWidth: 1
            fillColor: "transparent"
            PathSvg { path: card.outline }
        }
    }
}
