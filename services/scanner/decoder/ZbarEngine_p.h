#pragma once

#include "services/scanner/decoder/DecoderProtocol.h"
#include "services/scanner/decoder/LumImage_p.h"

#include <vector>

namespace tessera {

/// Reads `image` with zbar, limited to the symbologies whose reads are protected by a check digit or
/// error correction (EAN-8, EAN-13, UPC-A, UPC-E, Code 128, QR): zbar's Code 39, Interleaved 2 of 5
/// and Codabar readers return partial or false reads on real pictures. Symbology names are given in
/// ZXing's spelling. Returns the barcodes in zbar's order, or an empty list.
[[nodiscard]] std::vector<DecoderProtocol::Barcode> readWithZbar(const LumImage &image);

} // namespace tessera
