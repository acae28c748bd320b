// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "services/scanner/decoder/LumImage_p.h"

#include <vector>

namespace tessera {

/// A rectangle of a picture, in its pixels.
struct Region
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

/// Returns up to `maxRegions` parts of `image` that may hold a barcode, the most likely first: groups
/// of 8 x 8 blocks crowded with strong edges (a code's modules and bars put more edges in a small area
/// than most of a scene does), each grown by a quarter of its size and two blocks on every side for
/// the quiet zone and clipped to the picture. Returns an empty list for a picture without edges or
/// smaller than a block.
[[nodiscard]] std::vector<Region> codeRegions(const LumImage &image, int maxRegions);

} // namespace tessera
