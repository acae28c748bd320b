// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "services/scanner/decoder/DecoderProtocol.h"
#include "services/scanner/decoder/LumImage_p.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace tessera {

/// Runs the detection passes over `image` in order, starting at `firstPass`, and returns the barcodes
/// of the first pass that finds any (in that pass's order), or an empty list. `onPass` is called with
/// each pass's index just before it starts. The passes, cheapest and most rewarding first:
///   1. ZXing on a smooth reduction to about 1333 px on the long side (pictures of 2666 px and more);
///   2. ZXing on a reduction to about 2000 px (pictures of 4000 px and more);
///   3. ZXing on the picture as it is, with its own scale pyramid (pictures under 4000 px);
///   4. zbar on the picture as it is (pictures under 4000 px);
///   5.-6. ZXing on coarse reductions to about 666 and 444 px (pictures of 1332 / 888 px and more):
///      a code drawn large and soft, as in a close-up, reads better small;
///   7.-8. ZXing, then zbar with Interleaved 2 of 5, on the 1333 px reduction (or the original) turned
///      so that its strongest edges stand upright, when they lean by 3 degrees or more (see
///      dominantTilt());
///   9. zbar on a reduction by 3 (pictures of 600 px and more);
///   10.-12. ZXing on the 1333 px reduction (or the original) turned by -8, +16 and (on the 2000 px
///      reduction, or the original) -16 degrees, for tilted linear codes that no row crosses whole;
///   13.-14. ZXing, then zbar, on a picture under 1000 px enlarged twice (see doubled()): soft,
///      low-resolution phone pictures of linear codes;
///   15. ZXing on a picture under 400 px framed in white and enlarged 3 times: a tightly cropped code
///      with modules of one or two pixels, which the detectors cannot find as it is;
///   16.-17. ZXing on each of up to three parts of the 1333 px reduction (or the original) crowded
///      with strong edges (see codeRegions()), first turned upright and enlarged to about 600 px (see
///      enlargedBicubic()), then as they are, enlarged to about 500 px: a small code in a busy scene,
///      askew and soft, as in a low-resolution snapshot;
///   18. ZXing on a picture under 1000 px sharpened (see sharpened()) and enlarged twice (bicubic):
///      bars and modules that blur has run together;
///   19.-20. ZXing on the regions of passes 16-17, turned upright and enlarged to about 600 px, made
///      black and white against the mean of a 17 x 17, then a 9 x 9 window around each pixel (see
///      locallyThresholded()): windows a few modules wide once enlarged, which follow glare, shading
///      and low contrast more closely than ZXing's own binarizers; the smaller one keeps apart the
///      modules of a blurred Aztec code.
/// Every ZXing pass tries harder, tries the 90-degree turns and stops at the first symbol.
/// A first barcode that one reader alone may get wrong (ITF, UPC-E, EAN-8, zbar's Code 39: no check
/// character, or a short symbol that also turns up inside a longer one) ends the search only when a
/// second read agrees (see ReadAgreement): a later pass, many of zbar's scan lines (for ITF and Code
/// 39, whose misreads are partial and differ from line to line), or, after the passes, a second opinion (zbar with
/// Interleaved 2 of 5, ZXing with its global-histogram binarizer, zbar with Interleaved 2 of 5 on the picture enlarged
/// twice when it is under 1000 px). An unconfirmed read is dropped: no result rather than a wrong one.
[[nodiscard]] std::vector<DecoderProtocol::Barcode> detectBarcodes(const LumImage &image, std::uint32_t firstPass,
                                                                   const std::function<void(std::uint32_t)> &onPass);

} // namespace tessera
