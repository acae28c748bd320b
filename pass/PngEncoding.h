// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QImage>

namespace tessera {

namespace pass {

/// The PNG quality setting used for artwork: -1 keeps libpng's default, zlib level 6. Qt maps a
/// quality q of 0...100 to zlib level (100 - q) * 9 / 91. On the strip (bench/pass, encodePng) level 6
/// gives far fewer bytes than level 1 in about the same time, as the row filtering dominates, while
/// level 9 costs several times as long for few bytes less.
inline constexpr int defaultPngQuality = -1;

/// Returns `image` encoded as PNG at `quality` (see defaultPngQuality), or empty bytes when the image
/// is null or cannot be encoded. Written here as 8-bit RGB (RGBA when the image has an alpha channel)
/// with libpng's choice of row filter, deflated by zlib: Qt's writer would first load every image
/// format plugin installed. Images with a colour space, text, or more than 8 bits a channel go
/// through Qt's writer, which keeps them.
[[nodiscard]] QByteArray encodePng(const QImage &image, int quality = defaultPngQuality);

} // namespace pass

} // namespace tessera
