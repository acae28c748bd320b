import QtQuick
import QtQuick.Controls

// The context menu of a card list row: show the card's code, or delete the card.
Menu {
    id: menu
    /// The row the menu was opened for.
    property int row: -1
    signal showCode(int row)
    signal deleteRow(int row)

    MenuItem {
        text: "Arată codul"
        Accessible.name: text
        onTriggered: menu.showCode(menu.row)
    }
    MenuItem {
        text: "Șterge"
        Accessible.name: text
        onTriggered: menu.deleteRow(menu.row)
    }
}
