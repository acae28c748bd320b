// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/scanner/ScannerFormats.h"

#include <array>
#include <utility>

namespace tessera {

namespace BarcodeScanner {

namespace {

// Compared in this order; the first equal name wins. The linear symbologies are listed to document
// that they are expected, though they give the same answer as an unknown name.
constexpr std::array<std::pair<std::u16string_view, BarcodeFormat>, 14> symbologyTable{{
    {u"QRCode", BarcodeFormat::qr},
    {u"Aztec", BarcodeFormat::aztec},
    {u"PDF417", BarcodeFormat::pdf417},
    {u"Code128", BarcodeFormat::code128},
    {u"Code39", BarcodeFormat::code128},
    {u"Code93", BarcodeFormat::code128},
    {u"EAN-8", BarcodeFormat::code128},
    {u"EAN-13", BarcodeFormat::code128},
    {u"UPC-E", BarcodeFormat::code128},
    {u"UPC-A", BarcodeFormat::code128},
    {u"ITF", BarcodeFormat::code128},
    {u"Codabar", BarcodeFormat::code128},
    {u"DataBar", BarcodeFormat::code128},
    {u"DataBarExpanded", BarcodeFormat::code128},
}};

} // namespace

BarcodeFormat mapFormat(QStringView symbology)
{
    for (const auto &[name, format] : symbologyTable) {
        if (symbology == QStringView(name))
            return format;
    }
    return BarcodeFormat::code128;
}

} // namespace BarcodeScanner

} // namespace tessera
