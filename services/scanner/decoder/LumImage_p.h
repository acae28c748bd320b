// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <vector>

namespace tessera {

/// An 8-bit luminance picture owned by the helper. `stride` is the distance between rows in bytes.
struct LumImage
{
    int width = 0;
    int height = 0;
    int stride = 0;
    std::vector<std::uint8_t> pixels;

    [[nodiscard]] const std::uint8_t *row(int y) const { return pixels.data() + std::size_t(y) * stride; }
};

/// Returns `image` shrunk by an integer `factor`, each pixel the mean of a factor x factor block
/// (a smooth reduction: it removes sensor noise and JPEG ringing that a plain subsampling keeps).
[[nodiscard]] LumImage downscaled(const LumImage &image, int factor);

/// Returns `image` enlarged twice in each direction (bilinear): a differently sampled copy, on which
/// a reader meets other edges and other rounding than on the original.
[[nodiscard]] LumImage doubled(const LumImage &image);

/// Returns `image` on a white margin of `margin` pixels, then enlarged `factor` times by repeating
/// each pixel: a tightly cropped small code gets the quiet zone and the module size a detector needs.
[[nodiscard]] LumImage framedAndEnlarged(const LumImage &image, int margin, int factor);

/// Returns the `width` x `height` part of `image` whose top left corner is at (`x`, `y`); the part must
/// lie inside the picture.
[[nodiscard]] LumImage cropped(const LumImage &image, int x, int y, int width, int height);

/// Returns `image` enlarged by `factor` (1 or more) in each direction with a bicubic (Catmull-Rom)
/// filter, which keeps the edges between modules steeper than a bilinear one: small, soft modules get
/// the pixels a detector needs.
[[nodiscard]] LumImage enlargedBicubic(const LumImage &image, double factor);

/// Returns `image` with its edges steepened: each pixel moves away from the mean of its four
/// neighbours by that difference (a Laplacian sharpening); the border pixels stay as they are. Soft
/// modules that blur has run together come apart again.
[[nodiscard]] LumImage sharpened(const LumImage &image);

/// Returns `image` made black and white: each pixel black (0) when darker than the mean of the
/// (2 `radius` + 1) square around it (clipped to the picture), else white (255). A threshold that
/// follows uneven light and low contrast, on a scale chosen by the caller.
[[nodiscard]] LumImage locallyThresholded(const LumImage &image, int radius);

/// Returns the tilt, in degrees within [-45, 45), of the strongest edges of `image` against its rows
/// and columns, folded to a quarter turn: the bars of a linear code and the modules and borders of a
/// matrix code all share it. `rotated(image, dominantTilt(image))` sets those edges upright. Returns 0
/// for a picture without edges.
[[nodiscard]] double dominantTilt(const LumImage &image);

/// Returns `image` turned by `degrees` about its centre (bilinear), same size, white outside.
[[nodiscard]] LumImage rotated(const LumImage &image, double degrees);

} // namespace tessera
