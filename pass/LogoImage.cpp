#include "LogoImage.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

QImage PassArtwork::decodeLogo(const std::optional<QByteArray> &bytes)
{
    if (!bytes || bytes->isEmpty())
        return {};
    QByteArray data = *bytes; // shares the bytes; QBuffer needs a non-const array
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    return image.isNull() ? QImage() : image;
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
    const QImage scaled = logo.size() == pixels
                              ? logo
                              : logo.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, scaled);
    painter.restore();
}
