// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tessera

// The card editor: a live preview over the form that edits a working copy of one card. Nothing is
// stored until "Salvează" or "Adaugă în Wallet"; leaving with unsaved edits asks first whether to
// save them, drop them or stay.
Page {
    id: page
    /// The card to edit: the id of a stored card, or empty for a new default card.
    property alias cardId: editor.cardId
    property string backText: ""
    /// True while the working copy has edits that are not stored.
    readonly property bool hasUnsavedEdits: editor.isModified
    /// Asks whoever shows the editor to close it (pop it, or dismiss its sheet).
    signal closeRequested()
    /// The card was stored as a new card of the list.
    signal cardAdded()

    background: Rectangle { color: Theme.groupedBackground }

    /// Leaves the editor (back, Escape, a press outside its sheet): at once when nothing was edited,
    /// else after asking whether to save the edits, drop them or stay.
    function tryLeave() {
        if (page.hasUnsavedEdits)
            discardDialog.open()
        else
            page.closeRequested()
    }

    // Escape leaves the editor, pushed or in its sheet; Ctrl+S saves.
    focus: true
    Keys.onEscapePressed: page.tryLeave()
    Shortcut {
        sequences: [StandardKey.Save]
        enabled: page.StackView.status === StackView.Active
        onActivated: editor.saveAndClose()
    }

    // Set when a new failure is to be scrolled into view once the form has laid it out.
    property bool walletFailureToReveal: false
    function revealWalletFailure() {
        if (!walletFailureToReveal || !walletFailure.visible || walletFailure.height <= 0 || walletFailure.y <= 0)
            return
        walletFailureToReveal = false
        const top = walletFailure.mapToItem(flick.contentItem, 0, 0).y
        const bottom = top + walletFailure.height + 16
        const lowest = Math.max(flick.originY, flick.contentHeight - flick.height + flick.originY)
        if (bottom > flick.contentY + flick.height)
            flick.contentY = Math.min(bottom - flick.height, lowest)
        if (top < flick.contentY)
            flick.contentY = top
    }

    CardEditorModel {
        id: editor
        store: CardStore
        wallet: Wallet
        onCloseRequested: page.closeRequested()
        onCardAdded: page.cardAdded()
        // The refusal is said under the title, at the top of the form.
        onSaveErrorChanged: if (saveError !== "") flick.contentY = flick.originY
        // Why "Adaugă în Wallet" failed is scrolled into view, with the way to the signing settings.
        onErrorMessageChanged: {
            page.walletFailureToReveal = errorMessage !== ""
            Qt.callLater(page.revealWalletFailure)
        }
    }

    header: NavigationBar {
        title: editor.screenTitle
        showsBack: page.StackView.index > 0
        backText: page.backText
        onBack: page.tryLeave()
        actionText: "Salvează"
        onAction: editor.saveAndClose()
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: form.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollIndicator.vertical: ScrollIndicator { }

        ColumnLayout {
            id: form
            width: flick.width
            spacing: 0

            // 1: the preview of the working copy
            CardPreview {
                hiddenAbove: flick.contentY - form.y - y
                Layout.fillWidth: true
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                Layout.topMargin: 12
                Layout.preferredHeight: implicitHeight
                title: editor.title
                hasBarcode: editor.hasBarcode
                backgroundColor: editor.backgroundColor
                backgroundColor2: editor.backgroundColor2
                useGradient: editor.useGradient
                foregroundColor: editor.foregroundColor
                logoSource: editor.logoSource
            }

            // 2
            FormSection {
                title: "Detalii"
                FormTextField {
                    label: "Nume card"
                    // What an empty title is stored as.
                    placeholder: "Card nou"
                    text: editor.title
                    onTextEdited: editor.title = text
                }
                FormTextField {
                    label: "Organizație (opțional)"
                    separator: true
                    text: editor.organizationName
                    onTextEdited: editor.organizationName = text
                }
                Text {
                    visible: editor.saveError !== ""
                    Layout.fillWidth: true
                    Layout.margins: 16
                    Layout.topMargin: 4
                    text: editor.saveError
                    textFormat: Text.PlainText
                    color: Theme.destructive
                    font.pixelSize: Theme.footnoteSize
                    wrapMode: Text.Wrap
                }
            }

            // 3
            FormSection {
                title: "Cod de bare"
                RowLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 8
                    implicitHeight: 46
                    Text {
                        text: "Format"
                        color: Theme.label
                        font.pixelSize: Theme.bodySize
                        Layout.fillWidth: true
                    }
                    ComboBox {
                        id: formatPicker
                        model: editor.formatLabels
                        currentIndex: editor.barcodeFormatIndex
                        onActivated: index => editor.barcodeFormatIndex = index
                        Accessible.name: "Format"
                        implicitWidth: Math.max(formatLabel.implicitWidth + 34, 80)
                        implicitHeight: 36
                        flat: true
                        font.pixelSize: Theme.bodySize
                        background: Rectangle {
                            color: formatPicker.pressed ? Theme.pressed : "transparent"
                            radius: 8
                            FocusRing { radius: 8; shown: formatPicker.visualFocus }
                        }
                        indicator: Icon {
                            x: formatPicker.width - width - 6
                            anchors.verticalCenter: parent.verticalCenter
                            width: 10; height: 17
                            name: "chevron.updown"
                            color: Theme.secondaryLabel
                        }
                        contentItem: Text {
                            id: formatLabel
                            leftPadding: 6
                            rightPadding: 22
                            text: formatPicker.displayText
                            textFormat: Text.PlainText
                            color: Theme.secondaryLabel
                            font.pixelSize: Theme.bodySize
                            horizontalAlignment: Text.AlignRight
                            verticalAlignment: Text.AlignVCenter
                        }
                        delegate: ItemDelegate {
                            required property int index
                            required property string modelData
                            width: ListView.view ? ListView.view.width : 160
                            text: modelData
                            Accessible.name: modelData
                            highlighted: formatPicker.highlightedIndex === index
                            contentItem: Text {
                                text: modelData
                                textFormat: Text.PlainText
                                color: Theme.label
                                font.pixelSize: Theme.bodySize
                                font.weight: formatPicker.currentIndex === index ? Font.DemiBold : Font.Normal
                            }
                            background: Rectangle { color: highlighted ? Theme.pressed : Theme.cellBackground }
                        }
                        popup.background: Rectangle {
                            color: Theme.cellBackground
                            radius: 12
                            border.color: Theme.separator
                        }
                    }
                }
                FormTextField {
                    label: "Valoare cod"
                    separator: true
                    text: editor.barcodeValue
                    inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                    onTextEdited: editor.barcodeValue = text
                }
                FormButton {
                    separator: true
                    iconName: "camera.viewfinder"
                    text: editor.scanLabel
                    enabled: !editor.isScanning
                    onClicked: barcodeDialog.open()
                }
                Text {
                    visible: editor.scanError !== ""
                    Layout.fillWidth: true
                    Layout.margins: 16
                    Layout.topMargin: 4
                    text: editor.scanError
                    textFormat: Text.PlainText
                    color: Theme.destructive
                    font.pixelSize: Theme.footnoteSize
                    wrapMode: Text.Wrap
                }
                FormButton {
                    separator: true
                    iconName: "barcode"
                    text: "Arată codul"
                    enabled: editor.hasBarcode
                    onClicked: showCodeView.show(editor.title, editor.barcodeValue, editor.barcodeFormatIndex)
                }
                FormButton {
                    separator: true
                    iconName: "barcode"
                    text: editor.hasBarcode ? "Pentru Catima" : "Pentru Catima: cardul nu are cod"
                    enabled: editor.hasBarcode
                    onClicked: showCodeView.showCatimaLink(editor.title, editor.catimaLink)
                }
            }

            // 4
            FormSection {
                title: "Culori"
                ColorRow {
                    text: "Fundal"
                    color: editor.backgroundColor
                    onClicked: page.pickColor("backgroundColor", text)
                }
                Switch {
                    id: gradientSwitch
                    Layout.fillWidth: true
                    implicitHeight: 46
                    leftPadding: 16
                    rightPadding: 16
                    text: "Gradient"
                    checked: editor.useGradient
                    onToggled: editor.useGradient = checked
                    Accessible.name: text
                    background: Item {
                        Rectangle {
                            anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 16 }
                            height: 1
                            color: Theme.separator
                        }
                        FocusRing { shown: gradientSwitch.visualFocus }
                    }
                    contentItem: Text {
                        text: gradientSwitch.text
                        textFormat: Text.PlainText
                        color: Theme.label
                        font.pixelSize: Theme.bodySize
                        verticalAlignment: Text.AlignVCenter
                        rightPadding: 64
                    }
                    indicator: Rectangle {
                        x: gradientSwitch.width - width - 16
                        anchors.verticalCenter: parent.verticalCenter
                        width: 51
                        height: 31
                        radius: 15.5
                        color: gradientSwitch.checked ? Theme.switchOn : Theme.switchOff
                        Behavior on color { ColorAnimation { duration: 150 } }
                        Rectangle {
                            x: gradientSwitch.checked ? parent.width - width - 2 : 2
                            y: 2
                            width: 27
                            height: 27
                            radius: 13.5
                            color: "#FFFFFF"
                            border.width: 0.5
                            border.color: "#1F000000"
                            Behavior on x { NumberAnimation { duration: 150; easing.type: Easing.OutCubic } }
                        }
                    }
                }
                ColorRow {
                    visible: editor.useGradient
                    separator: true
                    text: "Fundal 2"
                    color: editor.backgroundColor2
                    onClicked: page.pickColor("backgroundColor2", text)
                }
                ColorRow {
                    separator: true
                    text: "Text"
                    color: editor.foregroundColor
                    onClicked: page.pickColor("foregroundColor", text)
                }
            }

            // 5
            FormSection {
                title: "Logo"
                FormButton {
                    iconName: "photo"
                    text: "Alege logo"
                    onClicked: logoDialog.open()
                }
                FormButton {
                    visible: editor.hasLogo
                    separator: true
                    destructive: true
                    text: "Șterge logo"
                    onClicked: editor.removeLogo()
                }
                Text {
                    visible: editor.logoError !== "" || editor.logoNotice !== ""
                    Layout.fillWidth: true
                    Layout.margins: 16
                    Layout.topMargin: 4
                    text: editor.logoError !== "" ? editor.logoError : editor.logoNotice
                    textFormat: Text.PlainText
                    color: editor.logoError !== "" ? Theme.destructive : Theme.secondaryLabel
                    font.pixelSize: Theme.footnoteSize
                    wrapMode: Text.Wrap
                }
            }

            // A card deleted elsewhere and brought back by saving: said once, not as an error.
            FormSection {
                visible: editor.notice !== ""
                Text {
                    objectName: "editorNotice"
                    Layout.fillWidth: true
                    Layout.margins: 16
                    Layout.topMargin: 12
                    Layout.bottomMargin: 12
                    text: editor.notice
                    textFormat: Text.PlainText
                    color: Theme.label
                    font.pixelSize: Theme.footnoteSize
                    wrapMode: Text.Wrap
                }
            }

            // 6: why "Adaugă în Wallet" failed
            FormSection {
                id: walletFailure
                visible: editor.hasError
                onYChanged: Qt.callLater(page.revealWalletFailure)
                onHeightChanged: Qt.callLater(page.revealWalletFailure)
                Text {
                    Layout.fillWidth: true
                    Layout.margins: 16
                    Layout.topMargin: 12
                    Layout.bottomMargin: 12
                    text: editor.errorMessage
                    textFormat: Text.PlainText
                    color: Theme.destructive
                    font.pixelSize: Theme.footnoteSize
                    wrapMode: Text.Wrap
                }
                FormButton {
                    separator: true
                    text: "Setări semnare…"
                    onClicked: page.StackView.view.push(Qt.resolvedUrl("SigningSettingsView.qml"), { backText: editor.screenTitle })
                }
            }

            // 7
            FormSection {
                FormButton {
                    iconName: "wallet.pass"
                    text: "Adaugă în Wallet"
                    busy: editor.isAdding
                    enabled: editor.canAddToWallet
                    onClicked: editor.addToWallet()
                }
            }
        }
    }

    // The colour pickers: each writes the picked colour into its own field of the working copy.
    property string colorTarget
    function pickColor(target, label) {
        colorTarget = target
        colorSheet.present(label, editor[target])
    }

    // Asked before leaving drops edits: save them, drop them, or stay.
    Popup {
        id: discardDialog
        objectName: "discardDialog"
        // Over the whole window, also when the editor sits in a sheet.
        parent: page.Window.window ? page.Window.window.contentItem : page
        z: 70
        anchors.centerIn: parent
        width: Math.min(parent ? parent.width - 48 : 320, 320)
        modal: true
        focus: true
        padding: 0
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        Overlay.modal: Rectangle { color: Theme.dimmer }
        background: Rectangle { color: Theme.cellBackground; radius: 14 }
        contentItem: ColumnLayout {
            spacing: 0
            Text {
                Layout.fillWidth: true
                Layout.margins: 16
                Layout.bottomMargin: 4
                text: "Renunți la modificări?"
                textFormat: Text.PlainText
                color: Theme.label
                font.pixelSize: Theme.headlineSize
                font.weight: Font.DemiBold
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
            }
            Text {
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.bottomMargin: 12
                text: "Cardul are modificări nesalvate."
                textFormat: Text.PlainText
                color: Theme.secondaryLabel
                font.pixelSize: Theme.footnoteSize
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            FormButton {
                separator: true
                text: "Salvează"
                onClicked: {
                    discardDialog.close()
                    editor.saveAndClose()
                }
            }
            FormButton {
                separator: true
                destructive: true
                text: "Renunță"
                onClicked: {
                    discardDialog.close()
                    page.closeRequested()
                }
            }
            FormButton {
                separator: true
                text: "Anulează"
                onClicked: discardDialog.close()
            }
        }
    }

    ShowCodeView {
        id: showCodeView
        objectName: "showCode"
    }
    ColorSheet {
        id: colorSheet
        // Over the whole window, also when the editor sits in a sheet.
        parent: page.Window.window ? page.Window.window.contentItem : page
        onPicked: color => editor[page.colorTarget] = color
    }
    FileChooser {
        id: barcodeDialog
        title: "Scanează dintr-o poză"
        folder: editor.picturesFolder
        nameFilters: editor.pictureNameFilters
        onChosen: urls => editor.selectBarcodePhoto(urls[0])
    }
    FileChooser {
        id: logoDialog
        title: "Alege logo"
        folder: editor.picturesFolder
        nameFilters: editor.pictureNameFilters
        onChosen: urls => editor.selectLogoPhoto(urls[0])
    }
}
