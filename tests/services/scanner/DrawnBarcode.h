// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QImage>
#include <QString>

namespace tessera {

/// Draws `text` as a barcode with ZXing's writer: `symbology` is ZXing's name ("QRCode", "EAN-13",
/// ...); `moduleSize` is the width of the narrowest bar or square in pixels. The code sits on white
/// with a quiet zone around it. Grayscale.
[[nodiscard]] QImage drawBarcode(const QString &symbology, const QString &text, int moduleSize = 4);

/// Returns `first` and `second` side by side on one white picture, `first` on the left.
[[nodiscard]] QImage sideBySide(const QImage &first, const QImage &second);

} // namespace tessera
