#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QRectF>

class QPainter;

#include <optional>

namespace PassArtwork {

/// Decodes logo bytes in any format Qt's image plugins read, applying the picture's own orientation
/// (EXIF). Returns a null image when `bytes` is absent, empty or not a readable picture.
[[nodiscard]] QImage decodeLogo(const std::optional<QByteArray> &bytes);

/// Returns the largest rectangle with the aspect ratio of `imageSize` that fits in `box`, centred in
/// it (aspect fit). An empty `imageSize` gives an empty rectangle at the centre of `box`.
[[nodiscard]] QRectF aspectFit(QSizeF imageSize, const QRectF &box);

/// Draws `logo` aspect-fitted into `box` (layout points) with smooth down-scaling: the picture is
/// first reduced to the device pixels it will cover, so that large photos do not alias.
void drawFitted(QPainter &painter, const QImage &logo, const QRectF &box);

} // namespace PassArtwork
