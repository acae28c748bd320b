// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/viewmodels/CardVisuals.h"

#include "model/Color.h"
#include "pass/ContinuousCorners.h"
#include "pass/LogoImage.h"
#include "pass/PngEncoding.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tessera {

namespace CardVisuals {

// Converts stored card values into colours, texts and images for the screens, and picked colours
// back into hex text. A logo passes through logoThumbnail(), which decodes and draws it, and
// pngDataUrl(), which encodes the result for QML. Absent or undecodable bytes travel that path as
// a null image and come out as an empty URL. The functions keep no state.
QColor colorOf(const QString &hex)
{
    const Color color = Color::fromHex(hex);
    return QColor::fromRgb(Color::toByte(color.red), Color::toByte(color.green), Color::toByte(color.blue));
}

QString hexOf(const QColor &picked)
{
    const QColor rgb = picked.toRgb();
    return Color{rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()}.toHex();
}

QString newCardTitle()
{
    return QStringLiteral("Card nou");
}

QString screenTitle(const CardStyle &card)
{
    return card.title.isEmpty() ? newCardTitle() : card.title;
}

QString formatLabel(BarcodeFormat format)
{
    switch (format) {
    case BarcodeFormat::qr:
        return QStringLiteral("QR");
    case BarcodeFormat::pdf417:
        return QStringLiteral("PDF417");
    case BarcodeFormat::aztec:
        return QStringLiteral("Aztec");
    case BarcodeFormat::code128:
        return QStringLiteral("Code 128");
    }
    // Reached only by a value outside the enum; without a default case the compiler can point out
    // a format added later.
    return {};
}

QImage logoThumbnail(const std::optional<QByteArray> &bytes, qreal pixelsPerPoint)
{
    // Rounded up to whole pixels: 36 points at 3 give 108, at 1.1 they give 40 rather than 39.6.
    const int side = int(std::ceil(logoSide * pixelsPerPoint));
    const QImage logo = PassArtwork::decodeLogo(bytes, QSize(side, side));
    if (logo.isNull())
        return {};
    QImage thumbnail(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, which would show around the logo.
    thumbnail.fill(Qt::transparent);
    QPainter painter(&thumbnail);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF box(0, 0, side, side);
    painter.setClipPath(continuousRoundedRect(box, logoCornerRadius * pixelsPerPoint));
    const QRectF target = PassArtwork::aspectFit(logo.size(), box);
    // Scaled smoothly beforehand, since the painter's own filtering looks rough when a large logo
    // shrinks a lot.
    painter.drawImage(target, logo.scaled(target.size().toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    painter.end();
    return thumbnail;
}

QUrl logoSource(const std::optional<QByteArray> &bytes)
{
    return pngDataUrl(logoThumbnail(bytes));
}

QUrl pngDataUrl(const QImage &image)
{
    if (image.isNull())
        return {};
    const QByteArray png = pass::encodePng(image);
    if (png.isEmpty())
        return {};
    return QUrl(QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64()));
}

} // namespace CardVisuals

} // namespace tessera
