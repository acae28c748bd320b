// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pass/IconArtwork.h"

#include "pass/ArtworkStyle_p.h"
#include "pass/LogoImage.h"
#include "pass/PngEncoding.h"

#include <QPainter>
#include <QTextBoundaryFinder>

namespace tessera {

// Draws a card's icon and encodes it as PNG. pass::renderIcon() calls IconArtwork::render(), which
// has paint() draw on a new canvas. There the background comes first, then the logo; the title's
// first character is drawn only when no logo could be decoded, and an empty title leaves the plain
// background.
QString PassArtwork::firstCharacter(const QString &text)
{
    if (text.isEmpty())
        return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // The boundary counts UTF-16 units: for "e", a combining accent and "x" it is 2, so the accent
    // stays with its letter.
    const qsizetype end = finder.toNextBoundary();
    return end > 0 ? text.left(end) : text;
}

void IconArtwork::paint(QPainter &painter) const
{
    const QRectF bounds{QPointF(), QSizeF(layoutSize)};
    painter.fillRect(bounds, PassArtwork::colorFromHex(card.backgroundColorHex));

    const QRectF logoBox = bounds.adjusted(logoInset, logoInset, -logoInset, -logoInset);
    // 87 - 2 x 14 = 59 points, at scale 3 177 pixels: a logo decoded at logoDecodePixels is wide
    // enough for render().
    static_assert((layoutSize.width() - 2 * logoInset) * PassArtwork::scale <= PassArtwork::logoDecodePixels.width());
    // expandedTo() takes the larger width and height, so a painter with a higher scale gets a
    // larger decode.
    const QSize fit = PassArtwork::devicePixels(painter, logoBox).expandedTo(PassArtwork::logoDecodePixels);
    const QImage logo = decodedLogo.isNull() ? PassArtwork::decodeLogo(card.logoImageData, fit) : decodedLogo;
    if (!logo.isNull()) {
        PassArtwork::drawFitted(painter, logo, logoBox);
        return;
    }
    const QString letter = PassArtwork::firstCharacter(card.title);
    if (letter.isEmpty())
        return;
    painter.setFont(PassArtwork::font(letterPointSize, QFont::Bold));
    painter.setPen(PassArtwork::colorFromHex(card.foregroundColorHex));
    painter.drawText(bounds, Qt::AlignCenter | Qt::TextSingleLine, letter);
}

QImage IconArtwork::render() const
{
    return PassArtwork::render(layoutSize, [this](QPainter &painter) { paint(painter); });
}

QByteArray pass::renderIcon(const CardStyle &card)
{
    return encodePng(IconArtwork{card}.render());
}

} // namespace tessera
