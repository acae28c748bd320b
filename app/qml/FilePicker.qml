// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qt.labs.folderlistmodel
import Tessera

// Tessera's own file chooser, for desktops that offer none (see NativeDialogs): a sheet over the
// window that lists one folder at a time, readable at a phone's width. A row shows the name on one
// line and the size and date on the next; a tap opens a folder, or picks a file (several, where
// `multiple` is set); a double tap on a file chooses it at once. To save, a name is typed in the
// "Nume" field: a plain name goes into the folder shown, a path (absolute, or from "~/") is taken
// as it is.
Popup {
    id: picker
    objectName: "filePicker"
    parent: Overlay.overlay
    width: parent ? Math.min(parent.width, 720) : 0
    x: parent ? (parent.width - width) / 2 : 0
    y: 12
    height: parent ? parent.height - 12 : 0
    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape

    /// The heading, for example "Importă carduri".
    property string title
    /// The label of the button that chooses, for example "Importă" or "Salvează".
    property string acceptLabel: "Alege"
    /// The folder listed first (a file: URL).
    property url folder
    /// Filters as file dialogs take them: "Pass-uri (*.pkpass *.zip)"; the first one applies first.
    property var nameFilters: []
    /// Whether a name is typed for a new file instead of files being picked.
    property bool saveMode: false
    /// Whether several files can be picked.
    property bool multiple: false
    /// The name the "Nume" field starts with, when saving.
    property string defaultName
    /// The extension added to a saved name that has none, without the dot.
    property string defaultSuffix
    /// The files chosen, as file: URLs.
    signal chosen(var urls)

    property var picked: []
    // The entry of the folder shown that took the last click (a file: URL), or empty.
    property string lastClicked
    onFolderChanged: lastClicked = ""

    component TextButton: AbstractButton {
        id: textButton
        implicitHeight: 40
        leftPadding: 8
        rightPadding: 8
        Accessible.name: text
        Accessible.role: Accessible.Button
        contentItem: Text {
            text: textButton.text
            textFormat: Text.PlainText
            color: textButton.enabled ? Theme.accent : Theme.tertiaryLabel
            opacity: textButton.pressed ? 0.4 : 1
            font.pixelSize: Theme.bodySize
            verticalAlignment: Text.AlignVCenter
        }
    }
    readonly property string folderPath: decodeURIComponent(folder.toString().replace(/^file:\/\//, ""))

    function patternsOf(filter) {
        const inside = /\(([^)]*)\)/.exec(filter)
        return inside ? inside[1].trim().split(/\s+/) : ["*"]
    }
    function urlOf(path) {
        return "file://" + path.split("/").map(encodeURIComponent).join("/")
    }
    function parentOf(path) {
        const cut = path.replace(/\/+$/, "").lastIndexOf("/")
        return cut <= 0 ? "/" : path.substring(0, cut)
    }
    function sizeText(bytes) {
        if (bytes < 1024)
            return bytes + " B"
        if (bytes < 1024 * 1024)
            return Math.round(bytes / 1024) + " KB"
        return (bytes / (1024 * 1024)).toFixed(1).replace(".", ",") + " MB"
    }
    function togglePicked(url) {
        const text = url.toString()
        const at = picked.indexOf(text)
        if (!multiple)
            picked = at >= 0 ? [] : [text]
        else if (at >= 0)
            picked = picked.filter(u => u !== text)
        else
            picked = picked.concat([text])
    }
    function savedUrl() {
        let name = nameField.text.trim()
        if (name === "")
            return ""
        if (name.startsWith("~/"))
            name = NativeDialogs.homePath + name.substring(1)
        let path = name.startsWith("/") ? name : folderPath.replace(/\/+$/, "") + "/" + name
        const base = path.substring(path.lastIndexOf("/") + 1)
        if (defaultSuffix !== "" && base.indexOf(".") < 0)
            path += "." + defaultSuffix
        return urlOf(path)
    }
    function accept() {
        if (saveMode) {
            const url = savedUrl()
            if (url === "")
                return
            close()
            chosen([Qt.resolvedUrl(url)])
        } else if (picked.length > 0) {
            const urls = picked.map(u => Qt.resolvedUrl(u))
            close()
            chosen(urls)
        }
    }

    onOpened: {
        picked = []
        nameField.text = defaultName
        filterBox.currentIndex = 0
        if (saveMode)
            nameField.forceActiveFocus()
        else
            entries.forceActiveFocus()
    }

    Overlay.modal: Rectangle { color: Theme.dimmer }
    background: Rectangle {
        color: Theme.groupedBackground
        radius: 12
        Rectangle { anchors { left: parent.left; right: parent.right; bottom: parent.bottom } height: 12; color: parent.color }
    }

    contentItem: ColumnLayout {
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 8
            spacing: 8
            TextButton {
                text: "Anulează"
                onClicked: picker.close()
            }
            Text {
                text: picker.title
                textFormat: Text.PlainText
                color: Theme.label
                font.pixelSize: Theme.headlineSize
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
            }
            TextButton {
                text: picker.acceptLabel
                enabled: picker.saveMode ? nameField.text.trim() !== "" : picker.picked.length > 0
                onClicked: picker.accept()
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 8
            Layout.rightMargin: 16
            spacing: 8
            TextButton {
                text: "Sus"
                Accessible.name: "Dosarul părinte"
                enabled: picker.folderPath !== "/"
                onClicked: picker.folder = picker.urlOf(picker.parentOf(picker.folderPath))
            }
            Text {
                objectName: "filePickerFolder"
                text: picker.folderPath
                textFormat: Text.PlainText
                color: Theme.secondaryLabel
                font.pixelSize: Theme.footnoteSize
                elide: Text.ElideMiddle
                Layout.fillWidth: true
            }
        }

        ComboBox {
            id: filterBox
            visible: picker.nameFilters.length > 1
            // The kinds by name; their patterns are matched without regard to case anyway.
            model: picker.nameFilters.map(filter => filter.replace(/\s*\([^)]*\)\s*$/, ""))
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.bottomMargin: 8
            Accessible.name: "Tipul fișierelor"
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            radius: 10
            color: Theme.cellBackground
            clip: true

            ListView {
                id: entries
                anchors.fill: parent
                clip: true
                keyNavigationEnabled: true
                ScrollIndicator.vertical: ScrollIndicator { }
                model: FolderListModel {
                    id: folderModel
                    folder: picker.folder
                    showDirsFirst: true
                    showDotAndDotDot: false
                    caseSensitive: false
                    nameFilters: picker.nameFilters.length > 0
                                 ? picker.patternsOf(picker.nameFilters[Math.max(0, filterBox.currentIndex)]) : ["*"]
                }
                delegate: ItemDelegate {
                    id: entry
                    required property string fileName
                    required property url fileUrl
                    required property bool fileIsDir
                    required property var fileSize
                    required property var fileModified
                    readonly property bool isPicked: picker.picked.indexOf(fileUrl.toString()) >= 0
                    width: ListView.view.width
                    height: 56
                    text: fileName
                    Accessible.name: fileName
                    highlighted: isPicked
                    onClicked: {
                        picker.lastClicked = fileUrl.toString()
                        if (fileIsDir)
                            picker.folder = fileUrl
                        else if (picker.saveMode)
                            nameField.text = fileName
                        else
                            picker.togglePicked(fileUrl)
                    }
                    onDoubleClicked: {
                        // A double click chooses the file that took both of its clicks: the second
                        // click of a double click that opened a folder lands on an entry of the new
                        // folder, which it must not choose.
                        if (fileIsDir || picker.saveMode || picker.lastClicked !== fileUrl.toString())
                            return
                        picker.picked = [fileUrl.toString()]
                        picker.accept()
                    }
                    background: Rectangle { color: entry.isPicked || entry.pressed ? Theme.pressed : "transparent" }
                    contentItem: RowLayout {
                        spacing: 12
                        Text {
                            text: entry.fileIsDir ? "▸" : (entry.isPicked ? "✓" : "")
                            color: Theme.accent
                            font.pixelSize: Theme.bodySize
                            Layout.preferredWidth: 16
                        }
                        ColumnLayout {
                            spacing: 2
                            Layout.fillWidth: true
                            Text {
                                text: entry.fileName
                                textFormat: Text.PlainText
                                color: Theme.label
                                font.pixelSize: Theme.bodySize
                                elide: Text.ElideMiddle
                                Layout.fillWidth: true
                            }
                            Text {
                                text: entry.fileIsDir ? "Dosar"
                                                      : picker.sizeText(entry.fileSize) + " · "
                                                        + Qt.formatDateTime(entry.fileModified, "dd.MM.yyyy HH:mm")
                                textFormat: Text.PlainText
                                color: Theme.secondaryLabel
                                font.pixelSize: Theme.footnoteSize
                                elide: Text.ElideRight
                                Layout.fillWidth: true
                            }
                        }
                    }
                }
            }
            Text {
                anchors.centerIn: parent
                visible: entries.count === 0 && folderModel.status === FolderListModel.Ready
                text: "Niciun fișier aici."
                color: Theme.secondaryLabel
                font.pixelSize: Theme.footnoteSize
            }
        }

        ColumnLayout {
            visible: picker.saveMode
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 4
            Text {
                text: "Nume"
                color: Theme.secondaryLabel
                font.pixelSize: Theme.footnoteSize
            }
            TextField {
                id: nameField
                Layout.fillWidth: true
                font.pixelSize: Theme.bodySize
                selectByMouse: true
                Accessible.name: "Nume"
                onAccepted: picker.accept()
            }
        }
        Item { Layout.preferredHeight: picker.saveMode ? 0 : 16 }
    }
}
