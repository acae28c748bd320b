// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/CardStyle.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

class QPainter;

namespace tessera {

/// The pass icon of a card, 87 x 87 points: the background colour, and on it either the logo fitted
/// within 59 x 59 points or, without a (readable) logo, the first character of the title in Inter
/// bold at 40 points in the foreground colour, centred.
struct IconArtwork
{
    CardStyle card;
    /// The card's logo as decodeLogo(card.logoImageData, logoDecodePixels) gives it, when the caller
    /// has decoded it already; null (the default) decodes it when painting, at logoDecodePixels or at
    /// the pixels of the painter's box where these are more.
    QImage decodedLogo = {};

    static constexpr QSize layoutSize{87, 87};
    static constexpr qreal logoInset = 14;
    static constexpr int letterPointSize = 40;

    /// Draws the icon in layout points into a painter whose coordinates span layoutSize.
    void paint(QPainter &painter) const;

    /// Returns the icon rendered once at 3 pixels per point: 261 x 261 pixels, device pixel ratio 3.
    [[nodiscard]] QImage render() const;
};

namespace PassArtwork {
/// Returns the first user-perceived character (grapheme cluster) of `text`: a letter with its
/// combining marks, a whole flag or emoji sequence. Empty text gives an empty string.
[[nodiscard]] QString firstCharacter(const QString &text);
} // namespace PassArtwork

namespace pass {
/// Returns the PNG bytes of the card's icon (261 x 261 pixels), or empty bytes if encoding fails.
[[nodiscard]] QByteArray renderIcon(const CardStyle &card);
} // namespace pass

} // namespace tessera
