// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls

// The context menu of a card list row: show the card's code, its Catima share link, or delete
// the card.
Menu {
    id: menu
    /// The row the menu was opened for.
    property int row: -1
    /// Whether that row's card has a barcode value (Catima takes no card without one).
    property bool hasBarcode: true
    signal showCode(int row)
    signal showCatimaLink(int row)
    signal deleteRow(int row)

    MenuItem {
        text: "Arată codul"
        Accessible.name: text
        onTriggered: menu.showCode(menu.row)
    }
    MenuItem {
        text: menu.hasBarcode ? "Pentru Catima" : "Pentru Catima: cardul nu are cod"
        enabled: menu.hasBarcode
        Accessible.name: text
        onTriggered: menu.showCatimaLink(menu.row)
    }
    MenuItem {
        text: "Șterge"
        Accessible.name: text
        onTriggered: menu.deleteRow(menu.row)
    }
}
