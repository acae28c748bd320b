// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/Color.h"

#include <QString>

namespace tessera {

namespace pass {

/// Returns the colour as the pass format's colour text "rgb(r, g, b)": each component times 255,
/// truncated, in plain decimal, separated by a comma and one space. For colours made by
/// Color::fromHex() the three numbers are the bytes of the hex text. Components outside 0...1 are
/// clamped and a component that is not a finite number counts as 0, so the text always holds three
/// numbers from 0 to 255.
[[nodiscard]] QString uiColorString(const Color &color);

} // namespace pass

} // namespace tessera
