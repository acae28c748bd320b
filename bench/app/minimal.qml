import QtQuick

Window {
    width: 390
    height: 844
    visible: true
    title: "minimal"

    ListView {
        anchors.fill: parent
        model: 20
        delegate: Text {
            required property int index
            width: ListView.view.width
            height: 40
            text: "Rând " + index
        }
    }
}
