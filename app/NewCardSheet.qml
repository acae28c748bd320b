import QtQuick
import QtQuick.Controls
import Tessera

// The sheet for a new card: the editor for a fresh default card in a navigation stack of its own.
// It has no close button; Escape, a tap above it or pulling its grabber down dismisses it, and the
// card with it unless the editor stored it.
Popup {
    id: sheet
    parent: Overlay.overlay
    width: parent ? parent.width : 0
    height: parent ? parent.height - topGap : 0
    readonly property int topGap: 12
    y: topGap + drag.offset
    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    /// Opens the sheet with the editor for a new card.
    function present() {
        stack.clear()
        stack.push(editorComponent)
        open()
    }

    Overlay.modal: Rectangle { color: Theme.dimmer }

    background: Rectangle {
        color: Theme.groupedBackground
        radius: 12
        // Only the top corners show: the rest runs under the window's bottom edge.
        Rectangle { anchors { left: parent.left; right: parent.right; bottom: parent.bottom } height: 12; color: parent.color }
    }

    contentItem: Item {
        StackView {
            id: stack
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
                        if (drag.offset > 120)
                            sheet.close()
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
        }
    }
}
