import QtQuick
import QtQuick.Controls
import Tessera

// The one window: the card list at the root of the app's navigation stack.
ApplicationWindow {
    id: window
    width: 390
    height: 844
    minimumWidth: 320
    minimumHeight: 480
    visible: true
    title: "Tessera"
    color: Theme.groupedBackground
    font.family: Theme.fontFamily
    font.pixelSize: Theme.bodySize

    StackView {
        id: navigation
        anchors.fill: parent
        initialItem: ContentView { }
    }
}
