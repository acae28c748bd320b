// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pass/LogoImage.h"

#include "pass/PassLog_p.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QtMath>

namespace tessera {

namespace {

// The image format that the bytes start like, for the formats photos and logos come in; empty for
// others.
QByteArray imageFormatOf(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return QByteArrayLiteral("jpeg");
    if (bytes.startsWith("\x89PNG\r\n\x1A\n"))
        return QByteArrayLiteral("png");
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        return QByteArrayLiteral("gif");
    if (bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
        return QByteArrayLiteral("webp");
    return {};
}

QImage decodeLogoAs(const QByteArray &bytes, QSize fitInPixels, const QByteArray &format)
{
    QByteArray data = bytes; // shares the bytes; QBuffer needs a non-const array
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // With the format named and detection off, Qt loads that format's plugin alone; detecting
    // loads every installed image plugin until one recognises the bytes.
    reader.setAutoDetectImageFormat(format.isEmpty());
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (fitInPixels.isValid() && stored.isValid()) {
        // The scaled size applies before the orientation is corrected.
        const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
        const QSize shown = turned ? stored.transposed() : stored;
        if (shown.width() > fitInPixels.width() || shown.height() > fitInPixels.height()) {
            QSize fitted = shown.scaled(fitInPixels, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
            reader.setScaledSize(turned ? fitted.transposed() : fitted);
        }
    }
    QImage image = reader.read();
    return image.isNull() ? QImage() : image;
}

} // namespace

QImage PassArtwork::decodeLogo(const std::optional<QByteArray> &bytes, QSize fitInPixels)
{
    if (!bytes || bytes->isEmpty())
        return {};
    const QByteArray format = imageFormatOf(*bytes);
    QImage image = decodeLogoAs(*bytes, fitInPixels, format);
    // Bytes that only start like a format are read again with Qt's detection.
    if (image.isNull() && !format.isEmpty())
        image = decodeLogoAs(*bytes, fitInPixels, {});
    if (image.isNull())
        qCDebug(lcPass) << "the logo's" << bytes->size() << "bytes do not decode; the picture is drawn without it";
    return image;
}

QSize PassArtwork::devicePixels(const QPainter &painter, const QRectF &box)
{
    const QSizeF size = painter.transform().mapRect(box).size();
    return QSize(qCeil(size.width() - 1e-6), qCeil(size.height() - 1e-6));
}

QRectF PassArtwork::aspectFit(QSizeF imageSize, const QRectF &box)
{
    if (imageSize.isEmpty())
        return QRectF(box.center(), QSizeF());
    const QSizeF fitted = imageSize.scaled(box.size(), Qt::KeepAspectRatio);
    QRectF result(QPointF(), fitted);
    result.moveCenter(box.center());
    return result;
}

void PassArtwork::drawFitted(QPainter &painter, const QImage &logo, const QRectF &box)
{
    const QRectF target = aspectFit(logo.size(), box);
    if (target.isEmpty())
        return;
    const QRectF device = painter.transform().mapRect(target);
    const QSize pixels(qMax(1, qRound(device.width())), qMax(1, qRound(device.height())));
    const QImage scaled
        = logo.size() == pixels ? logo : logo.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, scaled);
    painter.restore();
}

} // namespace tessera
