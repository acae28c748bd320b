// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

pragma Singleton
import QtQuick
import Tessera

// The named colours and text sizes of the screens, for the light and the dark appearance.
QtObject {
    readonly property bool dark: Appearance.dark

    readonly property color groupedBackground: dark ? "#000000" : "#F2F2F7"
    readonly property color cellBackground: dark ? "#1C1C1E" : "#FFFFFF"
    readonly property color systemBackground: dark ? "#000000" : "#FFFFFF"
    readonly property color barBackground: dark ? "#E6121214" : "#EBF6F6F8"
    readonly property color label: dark ? "#FFFFFF" : "#000000"
    readonly property color secondaryLabel: dark ? "#99EBEBF5" : "#993C3C43"
    readonly property color tertiaryLabel: dark ? "#4DEBEBF5" : "#4D3C3C43"
    readonly property color quaternaryLabel: dark ? "#2EEBEBF5" : "#2E3C3C43"
    readonly property color separator: dark ? "#38383A" : "#D1D1D6"
    readonly property color accent: dark ? "#0A84FF" : "#007AFF"
    readonly property color destructive: dark ? "#FF453A" : "#FF3B30"
    readonly property color switchOn: dark ? "#30D158" : "#34C759"
    readonly property color switchOff: dark ? "#39393D" : "#E9E9EA"
    readonly property color pressed: dark ? "#2C2C2E" : "#E5E5EA"
    readonly property color dimmer: dark ? "#99000000" : "#4D000000"

    readonly property string fontFamily: "Inter"
    readonly property int largeTitleSize: 32
    readonly property int title2Size: 22
    readonly property int headlineSize: 17
    readonly property int bodySize: 17
    readonly property int subheadlineSize: 15
    readonly property int footnoteSize: 13
    readonly property int captionSize: 12

    // How long a sheet takes to slide in or out, in milliseconds.
    readonly property int sheetSlideDuration: 250
}
