import QtQuick
import QtQuick.Dialogs
import Tessera

// The file dialogs of the card list's import and export.
Item {
    id: dialogs
    /// The import and export the dialogs hand their files to.
    property CardTransfer transfer: null
    readonly property alias importDialog: importDialog
    readonly property alias exportDialog: exportDialog
    visible: false

    FileDialog {
        id: importDialog
        parentWindow: dialogs.Window.window
        title: "Importă carduri"
        fileMode: FileDialog.OpenFiles
        currentFolder: dialogs.transfer?.documentsFolder ?? ""
        nameFilters: dialogs.transfer?.importNameFilters ?? []
        onAccepted: dialogs.transfer.importFiles(selectedFiles)
    }
    FileDialog {
        id: exportDialog
        parentWindow: dialogs.Window.window
        title: "Exportă pentru Catima"
        fileMode: FileDialog.SaveFile
        defaultSuffix: "zip"
        currentFolder: dialogs.transfer?.documentsFolder ?? ""
        nameFilters: dialogs.transfer?.exportNameFilters ?? []
        selectedFile: (dialogs.transfer?.documentsFolder ?? "") + "/carduri-tessera.zip"
        onAccepted: dialogs.transfer.exportCatima(selectedFile)
    }
}
