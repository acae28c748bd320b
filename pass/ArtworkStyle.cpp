// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pass/ArtworkStyle_p.h"

#include "model/Color.h"

#include <QImage>
#include <QPainter>

namespace tessera {

QColor PassArtwork::colorFromHex(const QString &hex)
{
    const Color color = Color::fromHex(hex);
    return QColor(Color::toByte(color.red), Color::toByte(color.green), Color::toByte(color.blue));
}

QFont PassArtwork::font(int pointSize, QFont::Weight weight)
{
    QFont font;
    font.setFamilies({QStringLiteral("Inter"), QStringLiteral("Noto Sans"), QStringLiteral("Noto Color Emoji")});
    // Layout points: the painter is scaled by the device pixel ratio, so a pixel size in points gives
    // pointSize x scale device pixels.
    font.setPixelSize(pointSize);
    font.setWeight(weight);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QImage PassArtwork::makeCanvas(QSize layoutSize)
{
    QImage image(layoutSize * int(scale), QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    return image;
}

QImage PassArtwork::render(QSize layoutSize, const std::function<void(QPainter &)> &paint)
{
    QImage image = makeCanvas(layoutSize);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    paint(painter);
    painter.end();
    return image;
}

} // namespace tessera
