// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pass/StripArtwork.h"

#include "pass/ArtworkStyle_p.h"
#include "pass/ContinuousCorners.h"
#include "pass/LogoImage.h"
#include "pass/PngEncoding.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

namespace tessera {

namespace {

// Draws a card's strip as a background, a rounded logo and a one-line title, and encodes it as
// PNG. renderStrip() calls render(), which has paint() draw through PassArtwork::render. paint()
// works from left to right with one x position that moves past the logo only when there is one, so
// without a logo the title starts at the side padding.
QString singleLine(QString text)
{
    // Each break becomes one space, so the length stays the same and CR LF leaves two spaces.
    for (QChar &c : text) {
        const char16_t u = c.unicode();
        if (u == u'\n' || u == u'\r' || u == 0x0B || u == 0x0C || u == 0x85 || u == 0x2028 || u == 0x2029)
            c = u' ';
    }
    return text;
}

QBrush background(const CardStyle &card)
{
    const QColor first = PassArtwork::colorFromHex(card.backgroundColorHex);
    if (!card.useGradient)
        return first;
    // Object mode stretches the unit square over the filled rectangle, so the gradient runs exactly
    // from the top-left corner to the bottom-right one and its mid line is the other diagonal.
    QLinearGradient gradient(0, 0, 1, 1);
    gradient.setCoordinateMode(QGradient::ObjectMode);
    gradient.setColorAt(0, first);
    gradient.setColorAt(1, PassArtwork::colorFromHex(card.backgroundColorHex2));
    return gradient;
}

// Fits the logo into `box` on a transparent layer and fills the box's continuous-corner shape with
// that layer: unlike a clip path, the filled shape's edge is anti-aliased.
void drawRoundedLogo(QPainter &painter, const QImage &logo, const QRectF &box, qreal radius)
{
    // The layer matches the device pixels the box covers: a 50-point box under a painter scaled by
    // 3 gets a 150-pixel layer.
    QImage layer(PassArtwork::devicePixels(painter, box), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, and the fitted logo may leave bars beside it;
    // cleared, they let the background show through.
    layer.fill(Qt::transparent);
    QPainter layerPainter(&layer);
    layerPainter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Lets the logo be placed in points. Each axis has its own factor because the layer's sides
    // were rounded up separately.
    layerPainter.scale(layer.width() / box.width(), layer.height() / box.height());
    PassArtwork::drawFitted(layerPainter, logo, QRectF(QPointF(), box.size()));
    layerPainter.end();

    QBrush brush(layer);
    // A texture brush starts at the origin with one image pixel to a unit. This scales it back to
    // points, then moves it to the box: pixel 150 of a 150-pixel layer lands 50 points right of
    // box.x().
    brush.setTransform(
        QTransform::fromTranslate(box.x(), box.y()).scale(box.width() / layer.width(), box.height() / layer.height()));
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(brush);
    painter.drawPath(continuousRoundedRect(box, radius));
    painter.restore();
}

} // namespace

void StripArtwork::paint(QPainter &painter) const
{
    const QRectF bounds{QPointF(), QSizeF(layoutSize)};
    painter.fillRect(bounds, background(card));

    const qreal centreY = bounds.center().y();
    qreal x = sidePadding;
    const QRectF box(x, centreY - logoSide / 2, logoSide, logoSide);
    // Stops the build if the logo box outgrows the shared decode size, since a logo decoded at
    // that size would then have to be enlarged.
    static_assert(logoSide * PassArtwork::scale <= PassArtwork::logoDecodePixels.width());
    // Asks for more than the shared size only when the painter's scale makes the box cover more
    // pixels.
    const QSize fit = PassArtwork::devicePixels(painter, box).expandedTo(PassArtwork::logoDecodePixels);
    const QImage logo = decodedLogo.isNull() ? PassArtwork::decodeLogo(card.logoImageData, fit) : decodedLogo;
    if (!logo.isNull()) {
        drawRoundedLogo(painter, logo, box, logoCornerRadius);
        x += logoSide + spacing;
    }

    const qreal width = bounds.right() - sidePadding - x;
    if (card.title.isEmpty() || width <= 0)
        return;
    const QFont font = PassArtwork::font(titlePointSize, QFont::DemiBold);
    // Line breaks are replaced before measuring, and the same font measures and draws, so the
    // elided text fits the width left.
    const QString title = QFontMetricsF(font).elidedText(singleLine(card.title), Qt::ElideRight, width);
    painter.setFont(font);
    painter.setPen(PassArtwork::colorFromHex(card.foregroundColorHex));
    painter.drawText(QRectF(x, bounds.top(), width, bounds.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
}

QImage StripArtwork::render() const
{
    return PassArtwork::render(layoutSize, [this](QPainter &painter) { paint(painter); });
}

QByteArray pass::renderStrip(const CardStyle &card)
{
    return encodePng(StripArtwork{card}.render());
}

} // namespace tessera
