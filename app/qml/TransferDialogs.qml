// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import Tessera

// The file choosers of the card list's import and export.
Item {
    id: dialogs
    /// The import and export the choosers hand their files to.
    property CardTransfer transfer: null
    readonly property alias importDialog: importDialog
    readonly property alias exportDialog: exportDialog
    visible: false

    FileChooser {
        id: importDialog
        title: "Importă carduri"
        acceptLabel: "Importă"
        multiple: true
        folder: dialogs.transfer?.documentsFolder ?? ""
        nameFilters: dialogs.transfer?.importNameFilters ?? []
        onChosen: urls => dialogs.transfer.importFiles(urls)
    }
    FileChooser {
        id: exportDialog
        title: "Exportă pentru Catima"
        acceptLabel: "Salvează"
        saveMode: true
        defaultSuffix: "zip"
        defaultName: "carduri-tessera.zip"
        folder: dialogs.transfer?.documentsFolder ?? ""
        nameFilters: dialogs.transfer?.exportNameFilters ?? []
        onChosen: urls => dialogs.transfer.exportCatima(urls[0])
    }
}
