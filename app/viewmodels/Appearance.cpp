// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/viewmodels/Appearance.h"

#include "app/viewmodels/CardVisuals.h"
#include "pass/ContinuousCorners.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <cmath>
#include <vector>

namespace tessera {

namespace {

constexpr int shadowBlur = 8; // blur radius in points
// Three box passes of radius 4 spread the shape by 12 pixels, so a margin of 16 lets the blur fade
// out before the picture's edge.
constexpr int shadowMargin = 2 * shadowBlur;
constexpr qreal cardRadius = 16;
constexpr int shadowCorner = 26; // past the continuous corner's reach (16 x 1.53)
constexpr int shadowScale = 1; // pixels per point of the nine-patch picture (a blur needs no more)

// One pass of a box blur along rows of an alpha-only picture; three passes approach a Gaussian.
void boxBlurRows(std::vector<float> &alpha, int width, int height, int radius)
{
    // Holds the blurred row until it is complete: writing straight into the line would feed
    // blurred values into the windows of later pixels.
    std::vector<float> row(width);
    for (int y = 0; y < height; ++y) {
        float *line = alpha.data() + std::size_t(y) * width;
        for (int x = 0; x < width; ++x) {
            float sum = 0;
            for (int k = -radius; k <= radius; ++k) {
                const int i = x + k;
                if (i >= 0 && i < width)
                    sum += line[i];
            }
            // Divides by the full window even at the ends, so pixels outside the picture count as
            // transparent: with radius 4, x = 0 adds up 5 values but still divides by 9.
            row[x] = sum / float(2 * radius + 1);
        }
        std::copy(row.begin(), row.end(), line);
    }
}

void transpose(std::vector<float> &alpha, int &width, int &height)
{
    std::vector<float> out(alpha.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out[std::size_t(x) * height + y] = alpha[std::size_t(y) * width + x];
    alpha.swap(out);
    std::swap(width, height);
}

QImage renderShadow()
{
    // Two margins, two corners and one middle pixel for the nine-patch to stretch: 32 + 52 + 1 =
    // 85. Each fixed border is then 42, the value cardShadowBorder() returns.
    const int side = (2 * shadowMargin + 2 * shadowCorner + 1) * shadowScale;
    QImage shape(side, side, QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    {
        QPainter painter(&shape);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal inset = shadowMargin * shadowScale;
        painter.fillPath(
            continuousRoundedRect(QRectF(inset, inset, side - 2 * inset, side - 2 * inset), cardRadius * shadowScale),
            Qt::black);
    }
    int width = side;
    int height = side;
    std::vector<float> alpha(std::size_t(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            alpha[std::size_t(y) * width + x] = float(qAlpha(shape.pixel(x, y))) / 255.f;
    // A blur radius r spreads like a Gaussian of sigma r / 2; three box passes of this size match it.
    const int box = std::max(1, int(std::lround(shadowBlur * shadowScale / 2.0 * 0.9)));
    // boxBlurRows() works along rows only, so the first round blurs the rows and the second the
    // former columns; its transpose turns the picture upright again.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < 3; ++i)
            boxBlurRows(alpha, width, height, box);
        transpose(alpha, width, height);
    }
    QImage shadow(side, side, QImage::Format_ARGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            shadow.setPixel(x, y, qRgba(0, 0, 0, int(std::lround(alpha[std::size_t(y) * side + x] * 0.15f * 255.f))));
    shadow.setDevicePixelRatio(shadowScale);
    return shadow;
}

void appendSvgNumber(QString &out, qreal value)
{
    // QString::number() ignores the locale, so the decimal sign is the point SVG needs; 12.5
    // becomes "12.50 ", the space keeping it apart from the next number.
    out += QString::number(value, 'f', 2);
    out += u' ';
}

} // namespace

Appearance::Appearance(QObject *parent)
    : QObject(parent)
{
    update();
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

QUrl Appearance::cardShadow() const
{
    static const QUrl url = CardVisuals::pngDataUrl(renderShadow());
    return url;
}

int Appearance::cardShadowMargin() const
{
    return shadowMargin;
}

int Appearance::cardShadowBorder() const
{
    return shadowMargin + shadowCorner;
}

QString Appearance::continuousRect(qreal width, qreal height, qreal radius) const
{
    // The negated comparison refuses NaN as well as zero and negative sizes.
    if (!(width > 0) || !(height > 0))
        return {};
    const QPainterPath path = continuousRoundedRect(QRectF(0, 0, width, height), radius);
    QString svg;
    svg.reserve(path.elementCount() * 16);
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            svg += u'M';
            break;
        case QPainterPath::LineToElement:
            svg += u'L';
            break;
        case QPainterPath::CurveToElement:
            svg += u'C';
            break;
        // A curve is one CurveToElement followed by two data elements. Only the first writes a
        // letter; these add just their coordinates, which gives SVG's "C x1 y1 x2 y2 x y".
        case QPainterPath::CurveToDataElement:
            break;
        }
        appendSvgNumber(svg, e.x);
        appendSvgNumber(svg, e.y);
    }
    svg += u'Z';
    return svg;
}

bool Appearance::eventFilter(QObject *watched, QEvent *event)
{
    // A filter on the application object also sees events sent to other objects, so the watched
    // object is compared too.
    if (event->type() == QEvent::ApplicationPaletteChange && watched == QCoreApplication::instance())
        update();
    return QObject::eventFilter(watched, event);
}

void Appearance::update()
{
    // Lightness runs from 0 to 255: 127 counts as dark, 128 as light. m_dark starts as false, so a
    // light palette at start-up emits nothing.
    const bool dark = QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
    if (dark == m_dark)
        return;
    m_dark = dark;
    Q_EMIT darkChanged();
}

} // namespace tessera
