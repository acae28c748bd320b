// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tessera

// The signing settings: what tessera-signer printed can be pasted in at the top, and fills the
// address, the CA file and the secret; the fields below can also be set one by one. "Salvează"
// writes them (the secret into the system's secret store, else a file only the user can read);
// "Testează conexiunea" has the service sign a test manifest. A field that an environment variable
// overrides says so under it.
Page {
    id: page
    property string backText: ""
    background: Rectangle { color: Theme.groupedBackground }

    focus: true
    Keys.onEscapePressed: page.StackView.view.pop()
    Shortcut {
        sequences: [StandardKey.Save]
        enabled: page.StackView.status === StackView.Active
        onActivated: settings.save()
    }

    SigningSettingsModel {
        id: settings
        onSaved: secretField.clear()
    }

    header: NavigationBar {
        title: "Setări semnare"
        showsBack: true
        backText: page.backText
        onBack: page.StackView.view.pop()
        actionText: "Salvează"
        actionEnabled: !settings.busy
        onAction: settings.save()
    }

    // A footnote under a field or a section: an environment variable that wins, or a hint.
    component Note: Text {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.bottomMargin: 10
        visible: text !== ""
        textFormat: Text.PlainText
        color: Theme.secondaryLabel
        font.pixelSize: Theme.footnoteSize
        wrapMode: Text.Wrap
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

            FormSection {
                title: "Din tessera-signer"
                Note {
                    Layout.topMargin: 10
                    text: "Porniți „tessera-signer --dev --state-dir DOSAR” și lipiți aici cele trei rânduri "
                          + "pe care le tipărește (endpoint=, ca=, secret-file=)."
                }
                TextArea {
                    id: printout
                    Layout.fillWidth: true
                    Layout.minimumHeight: 76
                    leftPadding: 16
                    rightPadding: 16
                    placeholderText: "endpoint=https://127.0.0.1:…\nca=…/ca.pem\nsecret-file=…/secret"
                    placeholderTextColor: Theme.tertiaryLabel
                    color: Theme.label
                    font.pixelSize: Theme.subheadlineSize
                    font.family: "monospace"
                    wrapMode: TextEdit.WrapAnywhere
                    Accessible.name: "Ce a tipărit tessera-signer"
                    background: Item {
                        Rectangle {
                            anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 16 }
                            height: 1
                            color: Theme.separator
                        }
                    }
                    onTextChanged: {
                        if (/(^|\n)\s*(endpoint|ca|secret-file)=/.test(text)) {
                            secretField.clear()
                            settings.takeSignerOutput(text)
                        }
                    }
                }
            }

            FormSection {
                title: "Serviciul de semnare"
                FormTextField {
                    label: "Adresa serviciului de semnare"
                    text: settings.endpoint
                    inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
                    onTextEdited: settings.endpoint = text
                }
                Note { text: settings.environmentNotes.endpoint || "" }
                FormTextField {
                    label: "Fișierul CA al serviciului (opțional)"
                    separator: true
                    text: settings.caFile
                    inputMethodHints: Qt.ImhNoAutoUppercase
                    onTextEdited: settings.caFile = text
                }
                Note { text: settings.environmentNotes.caFile || "" }
                FormButton {
                    separator: true
                    text: "Alege fișierul CA…"
                    onClicked: caChooser.open()
                }
            }

            FormSection {
                title: "Secret"
                FormTextField {
                    id: secretField
                    label: "Secret nou"
                    echoMode: TextInput.Password
                    inputMethodHints: Qt.ImhHiddenText | Qt.ImhNoPredictiveText | Qt.ImhSensitiveData
                    onTextEdited: settings.enterSecret(text)
                }
                Note {
                    objectName: "secretState"
                    Layout.topMargin: 2
                    text: settings.secretState
                }
                Note { text: settings.environmentNotes.secret || "" }
                FormButton {
                    separator: true
                    text: "Citește secretul dintr-un fișier…"
                    onClicked: secretChooser.open()
                }
            }

            FormSection {
                title: "Pass"
                FormTextField {
                    label: "Identificatorul tipului de pass"
                    text: settings.passTypeIdentifier
                    inputMethodHints: Qt.ImhNoAutoUppercase
                    onTextEdited: settings.passTypeIdentifier = text
                }
                Note { text: settings.environmentNotes.passTypeIdentifier || "" }
                FormTextField {
                    label: "Identificatorul echipei"
                    separator: true
                    text: settings.teamIdentifier
                    inputMethodHints: Qt.ImhPreferUppercase
                    onTextEdited: settings.teamIdentifier = text
                }
                Note { text: settings.environmentNotes.teamIdentifier || "" }
                Note {
                    Layout.topMargin: 2
                    text: "Goale, pass-urile poartă identificatorii de dezvoltare, buni doar cu tessera-signer --dev."
                }
            }

            FormSection {
                FormButton {
                    text: "Testează conexiunea"
                    busy: settings.testing
                    enabled: !settings.busy
                    onClicked: settings.testConnection()
                }
            }

            // The outcome of the last save or test, in one line.
            FormSection {
                visible: settings.status !== ""
                Text {
                    objectName: "signingStatus"
                    Layout.fillWidth: true
                    Layout.margins: 16
                    Layout.topMargin: 12
                    Layout.bottomMargin: 12
                    text: settings.status
                    textFormat: Text.PlainText
                    color: settings.statusIsError ? Theme.destructive : Theme.label
                    font.pixelSize: Theme.footnoteSize
                    wrapMode: Text.Wrap
                }
            }

            Note {
                Layout.topMargin: 12
                Layout.leftMargin: 32
                Layout.rightMargin: 32
                text: "Setările se salvează în „" + settings.configFile + "”."
            }
        }
    }

    FileChooser {
        id: caChooser
        title: "Alege fișierul CA"
        folder: settings.caFolder
        nameFilters: ["Certificate PEM (*.pem *.crt)", "Toate fișierele (*)"]
        onChosen: urls => settings.takeCaFile(urls[0])
    }
    FileChooser {
        id: secretChooser
        title: "Citește secretul"
        folder: settings.caFolder
        nameFilters: ["Toate fișierele (*)"]
        onChosen: urls => {
            secretField.clear()
            settings.takeSecretFile(urls[0])
        }
    }
}
