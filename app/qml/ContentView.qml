// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tessera

// The card list, home of the app: one row per stored card, the plus button for a new card, swipe a
// row to delete it, tap it to edit it; an empty state while there is no card.
// Around that: a search field (Ctrl+F, or just type), a keyboard selection (arrows, Enter opens,
// Delete deletes, Space or the context menu shows the code, Ctrl+N a new card, Ctrl+Q closes the
// window) and, after a deletion, "Card șters" with "Anulează" (or Ctrl+Z) for ten seconds.
Page {
    id: root
    background: Rectangle { color: Theme.groupedBackground }

    /// Opens the editor for the card with id text `cardId`.
    function openCard(cardId) {
        const view = root.StackView.view
        const editor = view.push(Qt.resolvedUrl("CardEditorView.qml"), { cardId: cardId, backText: "Carduri" })
        if (editor)
            editor.closeRequested.connect(() => view.pop())
    }

    // What the first frame does not show (the code view, the new card sheet, the row menu) is
    // compiled and made the first time it is needed, by its Loader: the window comes up sooner with
    // it left out.
    Loader {
        id: codeViewLoader
        active: false
        source: "ShowCodeView.qml"
        onLoaded: {
            item.objectName = "showCode"
            item.closed.connect(() => list.forceActiveFocus())
        }
    }
    Loader {
        id: newCardSheetLoader
        active: false
        source: "NewCardSheet.qml"
        // A new card is shown, whatever the search was.
        onLoaded: item.cardAdded.connect(() => search.clear())
    }
    Loader {
        id: rowMenuLoader
        active: false
        source: "RowMenu.qml"
        onLoaded: {
            item.showCode.connect(at => root.showCode(at))
            item.showCatimaLink.connect(at => root.showCatimaLink(at))
            item.deleteRow.connect(at => root.deleteRow(at))
        }
    }
    /// The object of `loader`, made now when it is asked for the first time.
    function loaded(loader) {
        loader.active = true
        return loader.item
    }
    function showCodeView() {
        return loaded(codeViewLoader)
    }
    function newCardSheet() {
        return loaded(newCardSheetLoader)
    }
    /// Opens the context menu of row `row` at `x`, `y` of `item`.
    function openRowMenu(row, item, x, y) {
        const menu = loaded(rowMenuLoader)
        menu.row = row
        menu.hasBarcode = cards.catimaLink(row) !== ""
        menu.popup(item, x, y)
    }
    /// Deletes the card of row `row`, keeping the selection at that place, and offers to undo it.
    function deleteRow(row) {
        if (row < 0 || row >= list.count)
            return
        cards.deleteRows([row])
        list.currentIndex = Math.min(row, list.count - 1)
        undoBar.show()
    }
    /// Opens the editor for the selected card.
    function openSelected() {
        if (list.currentItem)
            openCard(list.currentItem.cardId)
    }
    /// Shows the Catima share link of the card of row `row` as a QR code.
    function showCatimaLink(row) {
        const item = list.itemAtIndex(row)
        const link = cards.catimaLink(row)
        if (item && link !== "")
            showCodeView().showCatimaLink(item.title, link)
    }
    /// Shows the code of the card of row `row`.
    function showCode(row) {
        const item = list.itemAtIndex(row)
        if (item)
            showCodeView().show(item.title, item.barcodeValue, item.barcodeFormatIndex)
    }

    StackView.onActivated: list.forceActiveFocus()

    Shortcut {
        sequences: [StandardKey.Find]
        enabled: root.StackView.status === StackView.Active && !cards.empty
        onActivated: search.forceActiveFocus()
    }
    Shortcut {
        // Space on the list shows the selected card's code.
        sequence: "Space"
        enabled: list.activeFocus
        onActivated: root.showCode(list.currentIndex)
    }
    Shortcut {
        sequences: [StandardKey.New]
        enabled: root.StackView.status === StackView.Active
        onActivated: root.newCardSheet().present()
    }
    Shortcut {
        // A text field with the focus keeps Ctrl+Z for its own text.
        sequences: [StandardKey.Undo]
        enabled: root.StackView.status === StackView.Active && undoBar.visible
        onActivated: undoBar.undoNow()
    }
    Shortcut {
        // From every screen and sheet: the window closes as by its close button. Ctrl+Q by name:
        // not every platform theme binds the standard Quit key.
        sequence: "Ctrl+Q"
        context: Qt.ApplicationShortcut
        onActivated: root.Window.window.close()
    }

    CardListModel {
        id: cards
        store: CardStore
        // The first frame shows the rows without their logos: decoding them waits until it is up,
        // so that it does not hold the window back.
        holdLogos: true
    }
    Connections {
        target: root.Window.window
        enabled: cards.holdLogos
        function onFrameSwapped() { cards.holdLogos = false }
    }

    header: NavigationBar {
        title: "Cardurile mele"
        large: true
        actionIcon: "plus"
        actionName: "Card nou"
        onAction: root.newCardSheet().present()
        // The signing settings, on the bar's leading side.
        AbstractButton {
            id: settingsButton
            x: 8; width: 44; height: 52
            padding: 10; topPadding: 14; bottomPadding: 14
            Accessible.name: "Setări semnare"
            Accessible.role: Accessible.Button
            onClicked: root.StackView.view.push(Qt.resolvedUrl("SigningSettingsView.qml"), { backText: "Carduri" })
            background: Item { FocusRing { shown: settingsButton.visualFocus } }
            contentItem: Icon { name: "gearshape"; color: Theme.accent; opacity: parent.pressed ? 0.4 : 1 }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        TransferBar {
            id: transferBar
            Layout.fillWidth: true
            store: CardStore
            canExport: !cards.empty
        }

        SearchField {
            id: search
            objectName: "search"
            visible: !cards.empty
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.bottomMargin: 8
            onTextChanged: cards.searchText = text
            onDone: list.forceActiveFocus()
        }

        Rectangle {
            // A failed save stays in view until a later save succeeds.
            id: saveErrorBanner
            visible: CardStore.saveError !== ""
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.bottomMargin: 8
            implicitHeight: saveErrorText.implicitHeight + 20
            radius: 10
            color: Theme.destructive
            Text {
                id: saveErrorText
                anchors.fill: parent
                anchors.margins: 10
                text: CardStore.saveError
                textFormat: Text.PlainText
                color: "#FFFFFF"
                font.pixelSize: Theme.footnoteSize
                wrapMode: Text.Wrap
                verticalAlignment: Text.AlignVCenter
            }
        }

        Rectangle {
            // An unreadable cards.json found at start-up: where its cards are, until a save succeeds.
            visible: CardStore.keptUnreadableFileNotice !== ""
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.bottomMargin: 8
            implicitHeight: keptFileText.implicitHeight + 20
            radius: 10
            color: Theme.cellBackground
            Text {
                id: keptFileText
                anchors.fill: parent
                anchors.margins: 10
                text: CardStore.keptUnreadableFileNotice
                textFormat: Text.PlainText
                color: Theme.label
                font.pixelSize: Theme.footnoteSize
                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                verticalAlignment: Text.AlignVCenter
            }
        }

        Rectangle {
            // What came in from the conflict copies of a syncing tool; a tap puts it away.
            visible: CardStore.conflictNotice !== ""
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.bottomMargin: 8
            implicitHeight: conflictText.implicitHeight + 20
            radius: 10
            color: Theme.cellBackground
            Text {
                id: conflictText
                objectName: "conflictNotice"
                anchors.fill: parent
                anchors.margins: 10
                text: CardStore.conflictNotice
                textFormat: Text.PlainText
                color: Theme.label
                font.pixelSize: Theme.footnoteSize
                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                verticalAlignment: Text.AlignVCenter
            }
            TapHandler {
                onTapped: CardStore.clearConflictNotice()
            }
        }

        ListView {
            id: list
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: cards
            // Room for the first card, which stands out of its row's top.
            topMargin: 56
            bottomMargin: 120
            boundsBehavior: Flickable.StopAtBounds
            // Rows that scroll out are kept and given the next card coming in, instead of being
            // destroyed and built again: scrolling a long list then builds nothing.
            reuseItems: true
            activeFocusOnTab: true
            keyNavigationEnabled: true
            Accessible.role: Accessible.List
            Accessible.name: "Cardurile mele"

            // The selection starts on the first card, and stays on the list when its rows change.
            onCountChanged: if (currentIndex < 0 && count > 0) currentIndex = 0
            // A taller window shows more rows at once: they are laid out now, not at the next scroll.
            onHeightChanged: forceLayout()

            // The selection is drawn once the keyboard is used on the list, until the mouse is.
            property bool keyboardUsed: false

            Keys.onReturnPressed: root.openSelected()
            Keys.onEnterPressed: root.openSelected()
            Keys.onDeletePressed: {
                keyboardUsed = true
                root.deleteRow(currentIndex)
            }
            Keys.onMenuPressed: if (currentItem) currentItem.openMenu()
            Keys.onEscapePressed: event => {
                if (search.text !== "")
                    search.clear()
                else
                    event.accepted = false
            }
            // Typing on the list starts a search.
            Keys.onPressed: event => {
                keyboardUsed = true
                // Only printable text: Escape, Backspace, Tab and the like carry control characters.
                if (event.text.length > 0 && event.text.trim().length > 0 && !/[\x00-\x1f\x7f]/.test(event.text)
                        && !(event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier))
                        && search.visible) {
                    search.forceActiveFocus()
                    search.insert(search.cursorPosition, event.text)
                    event.accepted = true
                }
            }

            delegate: CardRow {
                selected: ListView.isCurrentItem && list.activeFocus && list.keyboardUsed
                onOpenRequested: {
                    list.keyboardUsed = false
                    list.currentIndex = index
                    root.openCard(cardId)
                }
                onMenuRequested: (item, x, y) => {
                    list.currentIndex = index
                    root.openRowMenu(index, item, x, y)
                }
                onDeleteRequested: root.deleteRow(index)
            }
        }
    }

    Column {
        // The empty state, centred over the list.
        visible: cards.empty
        anchors.centerIn: parent
        width: Math.min(parent.width - 64, 320)
        spacing: 10
        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 56
            height: 56
            name: "wallet.pass"
            color: Theme.secondaryLabel
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Niciun card încă"
            color: Theme.label
            font.pixelSize: Theme.title2Size
            font.weight: Font.Bold
            wrapMode: Text.Wrap
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Apasă + ca să creezi primul card de reducere."
            color: Theme.secondaryLabel
            font.pixelSize: Theme.subheadlineSize
            wrapMode: Text.Wrap
        }
    }

    Text {
        // The search found nothing.
        visible: cards.noMatch
        anchors.centerIn: parent
        width: Math.min(parent.width - 64, 320)
        horizontalAlignment: Text.AlignHCenter
        text: "Niciun card găsit"
        color: Theme.secondaryLabel
        font.pixelSize: Theme.title2Size
        font.weight: Font.Bold
        wrapMode: Text.Wrap
    }

    UndoBar {
        id: undoBar
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        width: Math.min(parent.width - 32, 420)
        z: 10
        onUndo: {
            cards.undoDelete()
            list.forceActiveFocus()
        }
        onExpired: cards.forgetDeleted()
    }

    DropArea {
        // Files dropped on the list are imported like those chosen with "Importă", and so is a
        // Catima share link dropped as text.
        anchors.fill: parent
        keys: ["text/uri-list", "text/plain"]
        onDropped: drop => {
            if (drop.hasUrls) {
                drop.acceptProposedAction()
                transferBar.importUrls(drop.urls)
            } else if (drop.hasText) {
                drop.acceptProposedAction()
                transferBar.importText(drop.text)
            }
        }
    }

    // Files the desktop asked to open: a double click on a pass, `tessera FILE…`.
    Connections {
        target: OpenedFiles
        function onFilesOpened() { transferBar.importUrls(OpenedFiles.takePending()) }
    }
    Component.onCompleted: {
        list.forceActiveFocus()
        const opened = OpenedFiles.takePending()
        if (opened.length > 0)
            transferBar.importUrls(opened)
    }
    // Ctrl+V on the list imports the Catima share links on the clipboard.
    Shortcut {
        sequences: [StandardKey.Paste]
        enabled: list.activeFocus
        onActivated: transferBar.pasteLinks()
    }
}
