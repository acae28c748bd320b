// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import Tessera

// The sheet for a new card: the editor for a fresh default card in a navigation stack of its own.
// It has no close button; Escape, a press outside it or pulling its grabber down dismisses it, and
// the card with it unless the editor stored it. With unsaved edits the editor asks first.
Popup {
    id: sheet
    parent: Overlay.overlay
    // As wide as the screens: on a wide window it keeps their width, centred.
    width: parent ? Math.min(parent.width, 720) : 0
    x: parent ? (parent.width - width) / 2 : 0
    height: parent ? parent.height - topGap : 0
    readonly property int topGap: 12
    // How far below its place the sheet is while it slides in or out.
    property real slide: 0
    y: topGap + drag.offset + slide
    modal: true
    focus: true
    padding: 0
    // Escape and a press outside go through the editor, which asks before it drops edits.
    closePolicy: Popup.NoAutoClose
    /// The sheet's card was stored: it is now a card of the list.
    signal cardAdded()

    /// Opens the sheet with the editor for a new card.
    function present() {
        stack.clear()
        stack.push(editorComponent)
        open()
    }

    /// Dismisses the sheet, through the editor when it shows one.
    function requestDismiss() {
        if (stack.currentItem && stack.currentItem.tryLeave)
            stack.currentItem.tryLeave()
        else
            close()
    }

    // It slides up from the window's bottom edge and back down, over a dimmer that fades with it.
    enter: Transition {
        NumberAnimation {
            property: "slide"
            from: sheet.height + sheet.topGap
            to: 0
            duration: Theme.sheetSlideDuration
            easing.type: Easing.OutCubic
        }
    }
    exit: Transition {
        NumberAnimation {
            property: "slide"
            to: sheet.height + sheet.topGap
            duration: Theme.sheetSlideDuration
            easing.type: Easing.OutCubic
        }
    }
    Overlay.modal: Rectangle {
        color: Theme.dimmer
        Behavior on opacity { NumberAnimation { duration: Theme.sheetSlideDuration; easing.type: Easing.OutCubic } }
    }

    background: Rectangle {
        color: Theme.groupedBackground
        radius: 12
        // Only the top corners show: the rest runs under the window's bottom edge.
        Rectangle { anchors { left: parent.left; right: parent.right; bottom: parent.bottom } height: 12; color: parent.color }
    }

    contentItem: Item {
        id: sheetContent
        // Escape reaches the editor, which asks before it drops edits; here when the editor has not
        // got the focus yet.
        focus: true
        Keys.onEscapePressed: sheet.requestDismiss()
        // Everywhere outside the sheet, under its own items: a press there asks to dismiss it. A press
        // on the sheet that none of its items takes goes on to the sheet.
        MouseArea {
            z: -1
            x: -sheet.x
            y: -sheet.y
            width: sheet.parent ? sheet.parent.width : 0
            height: sheet.parent ? sheet.parent.height : 0
            enabled: sheet.opened
            onPressed: mouse => {
                const at = mapToItem(sheetContent, mouse.x, mouse.y)
                if (at.x >= 0 && at.y >= 0 && at.x < sheetContent.width && at.y < sheetContent.height)
                    mouse.accepted = false
                else
                    sheet.requestDismiss()
            }
        }
        StackView {
            id: stack
            focus: true
            anchors.fill: parent
            anchors.topMargin: 8
            clip: true
        }
        Rectangle {
            // The grabber; pulling it down far enough dismisses the sheet.
            id: grabber
            anchors.horizontalCenter: parent.horizontalCenter
            y: 5
            width: 36
            height: 5
            radius: 2.5
            color: Theme.tertiaryLabel
        }
        Item {
            id: drag
            property real offset: 0
            anchors { left: parent.left; right: parent.right; top: parent.top }
            height: 20
            DragHandler {
                target: null
                yAxis.enabled: true
                xAxis.enabled: false
                onTranslationChanged: drag.offset = Math.max(0, translation.y)
                onActiveChanged: {
                    if (!active) {
                        // A dismissal slides on down from where the finger left the sheet.
                        if (drag.offset > 120) {
                            // With unsaved edits the sheet stays where it is while the editor asks.
                            const editor = stack.currentItem
                            if (!editor || !editor.hasUnsavedEdits)
                                sheet.slide = drag.offset
                            sheet.requestDismiss()
                        }
                        drag.offset = 0
                    }
                }
            }
        }
    }

    onClosed: stack.clear()

    Component {
        id: editorComponent
        CardEditorView {
            onCloseRequested: sheet.close()
            onCardAdded: sheet.cardAdded()
        }
    }
}
