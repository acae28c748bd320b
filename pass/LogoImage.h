// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QSizeF>

#include <optional>

class QPainter;

namespace tessera {

namespace PassArtwork {

/// Decodes logo bytes in any format Qt's image plugins read, applying the picture's own orientation
/// (EXIF). With a valid `fitInPixels`, a larger picture is decoded directly at the size that
/// aspect-fits into it (JPEG then decodes at a fraction of the cost); the default decodes at full
/// size. Returns a null image when `bytes` is absent, empty or not a readable picture.
[[nodiscard]] QImage decodeLogo(const std::optional<QByteArray> &bytes, QSize fitInPixels = {});

/// The size both pass pictures decode the logo at (decodeLogo's fit): the icon's 59 x 59 point logo
/// box at 3 pixels a point, the larger of the two boxes the logo is drawn in. One size for both lets
/// a pass's icon and strip draw the same decode.
inline constexpr QSize logoDecodePixels{177, 177};

/// Returns the device pixels that `box` (in the painter's coordinates) covers, rounded up.
[[nodiscard]] QSize devicePixels(const QPainter &painter, const QRectF &box);

/// Returns the largest rectangle with the aspect ratio of `imageSize` that fits in `box`, centred in
/// it (aspect fit). An empty `imageSize` gives an empty rectangle at the centre of `box`.
[[nodiscard]] QRectF aspectFit(QSizeF imageSize, const QRectF &box);

/// Draws `logo` aspect-fitted into `box` (layout points) with smooth down-scaling: the picture is
/// first reduced to the device pixels it will cover, so that large photos do not alias.
void drawFitted(QPainter &painter, const QImage &logo, const QRectF &box);

} // namespace PassArtwork

} // namespace tessera
