// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringView>

namespace tessera {

/// Returns `text` as it may safely reach a terminal: without escape sequences (CSI such as
/// "ESC [ 31 m", the strings OSC, DCS, SOS, PM and APC up to their BEL or ST terminator or, without
/// one, to the next ESC or the end, and every other ESC sequence, in their 7-bit and 8-bit C1 forms)
/// and without control characters (C0, DEL, C1), except tab and line feed, which are kept.
[[nodiscard]] QString withoutTerminalControls(QStringView text);

} // namespace tessera
