// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/CardStyle.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>
#include <QUrl>

#include <optional>

namespace tessera {

/// How the screens turn a card's stored values into what they draw and back.
namespace CardVisuals {

/// Returns the colour of a stored hex text, read with Color::fromHex() (never fails; black for text
/// without digits).
[[nodiscard]] QColor colorOf(const QString &hex);

/// Returns the hex text for a colour the user picked: converted to RGB, its components written
/// through Color::toHex() ("#RRGGBB", upper case; opacity is not stored).
[[nodiscard]] QString hexOf(const QColor &picked);

/// Returns "Card nou": the title of a card whose title was left empty.
[[nodiscard]] QString newCardTitle();

/// Returns the title a screen shows for the card: its title, or "Card nou" when that is empty.
[[nodiscard]] QString screenTitle(const CardStyle &card);

/// Returns the label the format picker shows: "QR", "PDF417", "Aztec" or "Code 128".
[[nodiscard]] QString formatLabel(BarcodeFormat format);

/// Side of the logo in the card preview, in layout points, and the radius of its corners.
inline constexpr int logoSide = 36;
inline constexpr qreal logoCornerRadius = 8;

/// Returns the logo as the preview draws it: decoded, aspect-fitted into 36 x 36 points at
/// `pixelsPerPoint`, clipped to continuous corners of radius 8, transparent around. A null image when
/// the bytes are absent or do not decode as a picture.
[[nodiscard]] QImage logoThumbnail(const std::optional<QByteArray> &bytes, qreal pixelsPerPoint = 3);

/// Returns logoThumbnail() as a PNG data URL for an Image, or an empty URL when there is no logo.
[[nodiscard]] QUrl logoSource(const std::optional<QByteArray> &bytes);

/// Returns `image` as a "data:image/png;base64,..." URL, or an empty URL for a null image.
[[nodiscard]] QUrl pngDataUrl(const QImage &image);

} // namespace CardVisuals

} // namespace tessera
