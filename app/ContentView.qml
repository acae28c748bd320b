import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tessera

// The card list, home of the app: one row per stored card, the plus button for a new card, swipe a
// row to delete it, tap it to edit it; an empty state while there is no card.
Page {
    id: root
    background: Rectangle { color: Theme.groupedBackground }

    CardListModel {
        id: cards
        store: CardStore
    }

    header: NavigationBar {
        title: "Cardurile mele"
        large: true
        actionIcon: "plus"
        actionName: "Card nou"
        onAction: newCardSheet.present()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        TransferBar {
            id: transferBar
            Layout.fillWidth: true
            store: CardStore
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

            // Each row is the 90-point frame of its card plus 4 above and below. The card, taller
            // than its frame, stands out of it centred, so the cards stack like a wallet: every
            // later row lies over the one before and takes the taps where its card shows.
            delegate: SwipeDelegate {
                id: row
                required property int index
                required property string cardId
                required property string title
                required property bool hasBarcode
                required property color backgroundColor
                required property color backgroundColor2
                required property bool useGradient
                required property color foregroundColor
                required property url logoSource
                readonly property real cardTop: topPadding + (availableHeight - preview.height) / 2
                readonly property bool isLast: index === ListView.view.count - 1

                z: index
                width: ListView.view.width
                height: 98
                padding: 0
                leftPadding: 20
                rightPadding: 20
                topPadding: 4
                bottomPadding: 4
                text: title
                Accessible.name: title === "" ? "Card nou" : title
                containmentMask: Item {
                    x: 0
                    y: row.cardTop
                    width: row.width
                    height: row.isLast ? preview.height : row.height
                }

                background: null
                contentItem: Item {
                    CardPreview {
                        // The preview never takes the tap: every tap goes to the row.
                        id: preview
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width
                        height: implicitHeight
                        enabled: false
                        title: row.title
                        hasBarcode: row.hasBarcode
                        backgroundColor: row.backgroundColor
                        backgroundColor2: row.backgroundColor2
                        useGradient: row.useGradient
                        foregroundColor: row.foregroundColor
                        logoSource: row.logoSource
                        opacity: row.pressed ? 0.85 : 1
                    }
                }

                swipe.right: Item {
                    width: 108
                    height: row.height
                    anchors.right: parent.right
                    Rectangle {
                        // The swipe's delete action; SwipeDelegate routes its taps.
                        id: deleteAction
                        x: 0
                        y: row.cardTop
                        height: row.isLast ? preview.height : row.height
                        width: 88
                        radius: 16
                        color: Theme.destructive
                        opacity: deleteAction.SwipeDelegate.pressed ? 0.8 : 1
                        Accessible.name: "Șterge"
                        Accessible.role: Accessible.Button
                        SwipeDelegate.onClicked: cards.deleteRows([row.index])
                        Text {
                            anchors.centerIn: parent
                            text: "Șterge"
                            color: "#FFFFFF"
                            font.pixelSize: Theme.bodySize
                            font.weight: Font.DemiBold
                        }
                    }
                }

                onClicked: root.StackView.view.push(editorPage, { cardId: row.cardId })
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

    Component {
        id: editorPage
        CardEditorView {
            backText: "Carduri"
            onCloseRequested: StackView.view.pop()
        }
    }

    NewCardSheet {
        id: newCardSheet
    }

    DropArea {
        // Files dropped on the list are imported like those chosen with "Importă".
        anchors.fill: parent
        keys: ["text/uri-list"]
        onDropped: drop => {
            if (drop.hasUrls) {
                drop.acceptProposedAction()
                transferBar.importUrls(drop.urls)
            }
        }
    }
}
