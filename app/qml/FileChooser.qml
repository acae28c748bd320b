// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Dialogs
import Tessera

// One file chooser for the screens: the desktop's own where it offers one (NativeDialogs), else
// Tessera's FilePicker. Made the first time it is opened.
Item {
    id: chooser
    visible: false

    property string title
    property string acceptLabel: "Alege"
    /// The folder shown first (a file: URL).
    property url folder
    /// Filters as file dialogs take them: "Pass-uri (*.pkpass *.zip)".
    property var nameFilters: []
    property bool saveMode: false
    property bool multiple: false
    /// The name a saved file starts with.
    property string defaultName
    /// The extension added to a saved name that has none, without the dot.
    property string defaultSuffix
    /// The files chosen, as file: URLs.
    signal chosen(var urls)

    /// The dialog or picker once it was opened; null before.
    readonly property alias dialog: made.item

    function open() {
        if (!made.sourceComponent)
            made.sourceComponent = NativeDialogs.fileDialog ? nativeDialog : ownPicker
        made.item.open()
    }

    Loader {
        id: made
        sourceComponent: null
    }

    Component {
        id: nativeDialog
        FileDialog {
            parentWindow: chooser.Window.window
            title: chooser.title
            acceptLabel: chooser.acceptLabel
            fileMode: chooser.saveMode ? FileDialog.SaveFile
                                       : (chooser.multiple ? FileDialog.OpenFiles : FileDialog.OpenFile)
            currentFolder: chooser.folder
            nameFilters: chooser.nameFilters
            defaultSuffix: chooser.defaultSuffix
            selectedFile: chooser.saveMode && chooser.defaultName !== "" ? chooser.folder + "/" + chooser.defaultName : ""
            onAccepted: chooser.chosen(chooser.multiple ? selectedFiles : [selectedFile])
        }
    }
    Component {
        id: ownPicker
        FilePicker {
            title: chooser.title
            acceptLabel: chooser.acceptLabel
            folder: chooser.folder
            nameFilters: chooser.nameFilters
            saveMode: chooser.saveMode
            multiple: chooser.multiple
            defaultName: chooser.defaultName
            defaultSuffix: chooser.defaultSuffix
            onChosen: urls => chooser.chosen(urls)
        }
    }
}
