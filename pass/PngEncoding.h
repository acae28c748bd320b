#pragma once

#include <QByteArray>
#include <QImage>

namespace PassBuilder {

/// The PNG quality setting used for artwork (Qt maps 0...100 to zlib levels 9...0); measured in
/// bench/pass.
inline constexpr int defaultPngQuality = 50;

/// Returns `image` encoded as PNG, or empty bytes when the image is null or cannot be encoded.
[[nodiscard]] QByteArray encodePng(const QImage &image, int quality = defaultPngQuality);

} // namespace PassBuilder
