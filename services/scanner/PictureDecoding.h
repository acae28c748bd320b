// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QImage>

namespace tessera {

/// Returns the picture held by the file bytes `bytes` (any format Qt's image plugins read: JPEG,
/// PNG, WebP, GIF, BMP, TIFF, ...), decoded as stored: an orientation tag is not applied. Returns a
/// null image for bytes that are not a picture, a truncated or damaged file, or a picture over Qt's
/// image allocation limit (QImageReader::allocationLimit(), 256 MB by default).
[[nodiscard]] QImage decodePicture(const QByteArray &bytes);

} // namespace tessera
