// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "services/scanner/decoder/DecoderProtocol.h"
#include "services/scanner/decoder/LumImage_p.h"

#include <vector>

namespace tessera {

enum class ZbarSymbols {
    checked, ///< EAN-8, EAN-13, UPC-A, UPC-E, Code 128, QR, Code 39
    withInterleaved2of5, ///< the same and Interleaved 2 of 5
};

/// Reads `image` with zbar, limited to EAN-8, EAN-13, UPC-A, UPC-E, Code 128, QR and Code 39, and
/// Interleaved 2 of 5 on request: zbar's Code 39 and Interleaved 2 of 5 readers return partial reads
/// on real pictures, which the caller must weigh (see ReadAgreement), and its Codabar reader false ones. Symbology
/// names are given in ZXing's spelling. Returns the barcodes, those read on the most scan lines first (a partial read
/// of a long code is seen on a line or two, the whole code on many), or an empty list. When `scanlinesOfFirst` is
/// given, it receives the number of scan lines that read the first barcode (0 when there is none).
[[nodiscard]] std::vector<DecoderProtocol::Barcode>
readWithZbar(const LumImage &image, ZbarSymbols symbols = ZbarSymbols::checked, int *scanlinesOfFirst = nullptr);

} // namespace tessera
