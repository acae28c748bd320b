// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/CardStyle.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

class QPainter;

namespace tessera {

/// The pass strip of a card, 375 x 144 points: the background (a top-left to bottom-right gradient
/// of the two background colours when the card asks for one, else the first colour), and one row
/// 16 points clear of each side, vertically centred: the logo aspect-fitted in a 40 x 40 point box
/// clipped to continuous corners of radius 8 (only with a readable logo), 12 points of space, then
/// the title in Inter semibold at 20 points in the foreground colour. A title too wide for the row is
/// shortened with an ellipsis; line breaks in it are shown as spaces.
struct StripArtwork
{
    CardStyle card;
    /// The card's logo as decodeLogo(card.logoImageData, logoDecodePixels) gives it, when the caller
    /// has decoded it already; null (the default) decodes it when painting, at logoDecodePixels or at
    /// the pixels of the painter's box where these are more.
    QImage decodedLogo = {};

    static constexpr QSize layoutSize{375, 144};
    static constexpr qreal sidePadding = 16;
    static constexpr qreal spacing = 12;
    static constexpr qreal logoSide = 40;
    static constexpr qreal logoCornerRadius = 8;
    static constexpr int titlePointSize = 20;

    /// Draws the strip in layout points into a painter whose coordinates span layoutSize.
    void paint(QPainter &painter) const;

    /// Returns the strip rendered once at 3 pixels per point: 1125 x 432 pixels, device pixel ratio 3.
    [[nodiscard]] QImage render() const;
};

namespace pass {
/// Returns the PNG bytes of the card's strip (1125 x 432 pixels), or empty bytes if encoding fails.
[[nodiscard]] QByteArray renderStrip(const CardStyle &card);
} // namespace pass

} // namespace tessera
