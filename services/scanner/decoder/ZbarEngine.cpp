// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// zbar's C++ wrapper clashes with ZXing's error macros, so zbar lives alone in this file and is used
// through its C interface.
#define ZBAR_NO_CXX
#include "services/scanner/decoder/ZbarEngine_p.h"

#include <zbar.h>

#include <algorithm>
#include <memory>

namespace tessera {

namespace {

// Runs zbar over a luminance picture and returns its barcodes under ZXing-style names, those read
// on the most scan lines first. Each call creates its own scanner and image, so calls share no
// state. Symbologies are enabled before the scan; afterwards each result is named here, and one
// that gets null is left out.
const char *zxingName(zbar::zbar_symbol_type_t type)
{
    switch (type) {
    case zbar::ZBAR_EAN8:
        return "EAN-8";
    case zbar::ZBAR_EAN13:
        return "EAN-13";
    case zbar::ZBAR_UPCA:
        return "UPC-A";
    case zbar::ZBAR_UPCE:
        return "UPC-E";
    case zbar::ZBAR_CODE128:
        return "Code128";
    case zbar::ZBAR_QRCODE:
        return "QRCode";
    case zbar::ZBAR_I25:
        return "ITF";
    case zbar::ZBAR_CODE39:
        return "Code39";
    default:
        return nullptr;
    }
}

} // namespace

std::vector<DecoderProtocol::Barcode> readWithZbar(const LumImage &image, ZbarSymbols symbols, int *scanlinesOfFirst)
{
    // Cleared first so that the early return for an empty scan also leaves 0.
    if (scanlinesOfFirst)
        *scanlinesOfFirst = 0;
    using namespace zbar;
    std::unique_ptr<zbar_image_scanner_t, void (*)(zbar_image_scanner_t *)> scanner(zbar_image_scanner_create(),
                                                                                    zbar_image_scanner_destroy);
    // Switches every symbology off; this must come before the enabling calls, which it would
    // otherwise undo.
    zbar_image_scanner_set_config(scanner.get(), ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    for (auto type : {ZBAR_EAN8, ZBAR_EAN13, ZBAR_UPCA, ZBAR_UPCE, ZBAR_CODE128, ZBAR_QRCODE, ZBAR_CODE39})
        zbar_image_scanner_set_config(scanner.get(), type, ZBAR_CFG_ENABLE, 1);
    if (symbols == ZbarSymbols::withInterleaved2of5)
        zbar_image_scanner_set_config(scanner.get(), ZBAR_I25, ZBAR_CFG_ENABLE, 1);

    // zbar wants tightly packed rows.
    LumImage packed;
    // `packed` is declared outside the branch and before `zimage`, so its pixels outlive the image
    // that points to them.
    const LumImage *source = &image;
    if (image.stride != image.width) {
        packed = {image.width, image.height, image.width, {}};
        packed.pixels.resize(std::size_t(image.width) * image.height);
        for (int y = 0; y < image.height; ++y)
            std::copy_n(image.row(y), image.width, packed.pixels.data() + std::size_t(y) * image.width);
        source = &packed;
    }
    std::unique_ptr<zbar_image_t, void (*)(zbar_image_t *)> zimage(zbar_image_create(), zbar_image_destroy);
    zbar_image_set_format(zimage.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(zimage.get(), unsigned(source->width), unsigned(source->height));
    // zbar gets a pointer to the pixels and no cleanup handler, so the vector keeps ownership.
    zbar_image_set_data(zimage.get(), source->pixels.data(), source->pixels.size(), nullptr);

    std::vector<DecoderProtocol::Barcode> found;
    // Zero means no symbols and a negative value an error; both give an empty list.
    if (zbar_scan_image(scanner.get(), zimage.get()) <= 0)
        return found;
    // zbar's quality of a symbol is the number of scan lines that decoded exactly it.
    std::vector<std::pair<int, DecoderProtocol::Barcode>> reads;
    for (auto *symbol = zbar_image_first_symbol(zimage.get()); symbol; symbol = zbar_symbol_next(symbol)) {
        const char *name = zxingName(zbar_symbol_get_type(symbol));
        if (!name)
            continue;
        // The explicit length keeps zero bytes inside the data, and the copy outlives the image.
        reads.push_back({zbar_symbol_get_quality(symbol),
                         {name, std::string(zbar_symbol_get_data(symbol), zbar_symbol_get_data_length(symbol))}});
    }
    // Stable, so symbols with equal counts keep zbar's order.
    std::stable_sort(reads.begin(), reads.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    for (auto &read : reads)
        found.push_back(std::move(read.second));
    // Only the barcodes were moved out of `reads`; the counts are still valid.
    if (scanlinesOfFirst && !reads.empty())
        *scanlinesOfFirst = reads.front().first;
    return found;
}

} // namespace tessera
