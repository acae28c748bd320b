// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringView>

namespace tessera {

/// An sRGB colour with components as doubles (0.0 none, 1.0 full) and an opacity.
struct Color
{
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    /// Reads any text as a colour and never fails: surrounding white space and every "#" are removed,
    /// an optional "0x" prefix is accepted, the leading run of hexadecimal digits is read as an
    /// unsigned 64-bit number (saturating), and its lowest 24 bits give red, green and blue. Text
    /// without digits gives black. Opacity is always 1.
    [[nodiscard]] static Color fromHex(QStringView text);

    /// Writes the colour as "#RRGGBB" in upper case. Each component is clamped to 0...1, multiplied
    /// by 255 and truncated; a component that is not a finite number counts as 0.
    [[nodiscard]] QString toHex() const;

    /// Returns a component as the 0...255 integer that toHex() writes for it.
    [[nodiscard]] static int toByte(double component);

    friend bool operator==(const Color &, const Color &) = default;
};

} // namespace tessera
