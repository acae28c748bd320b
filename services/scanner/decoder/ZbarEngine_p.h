#pragma once

#include "services/scanner/decoder/DecoderProtocol.h"
#include "services/scanner/decoder/LumImage_p.h"

#include <vector>

namespace tessera {

enum class ZbarSymbols {
    checked, ///< EAN-8, EAN-13, UPC-A, UPC-E, Code 128, QR
    withInterleaved2of5, ///< the same and Interleaved 2 of 5, to confirm another reader's ITF read
};

/// Reads `image` with zbar, limited by default to the symbologies whose reads are protected by a check
/// digit or error correction (EAN-8, EAN-13, UPC-A, UPC-E, Code 128, QR): zbar's Code 39, Interleaved
/// 2 of 5 and Codabar readers return partial or false reads on real pictures, so Interleaved 2 of 5 is
/// only read on request, as a second opinion. Symbology names are given in ZXing's spelling. Returns
/// the barcodes in zbar's order, or an empty list.
[[nodiscard]] std::vector<DecoderProtocol::Barcode> readWithZbar(const LumImage &image,
                                                                 ZbarSymbols symbols = ZbarSymbols::checked);

} // namespace tessera
