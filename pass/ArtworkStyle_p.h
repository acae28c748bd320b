// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

class QPainter;

namespace tessera {

namespace PassArtwork {

/// Pixels per point of every artwork bitmap.
inline constexpr qreal scale = 3;

/// Returns the colour that Color::fromHex() reads from `hex`, as an opaque QColor.
[[nodiscard]] QColor colorFromHex(const QString &hex);

/// Returns the artwork's font: family "Inter" (Noto Sans and Noto Color Emoji as fallbacks for other
/// scripts and emoji) at `pointSize` layout points and `weight`, grey-scale anti-aliased and unhinted
/// so that the drawing does not depend on the screen it was made beside.
[[nodiscard]] QFont font(int pointSize, QFont::Weight weight);

/// Returns the bitmap for a layout of `layoutSize` points: `layoutSize` x scale pixels, device pixel
/// ratio `scale`, opaque, not yet filled.
[[nodiscard]] QImage makeCanvas(QSize layoutSize);

/// Returns the canvas of makeCanvas() with `paint` drawn on it by an anti-aliasing painter that
/// works in layout points.
[[nodiscard]] QImage render(QSize layoutSize, const std::function<void(QPainter &)> &paint);

} // namespace PassArtwork

} // namespace tessera
