// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#define ZX_USE_UTF8
#include "tests/services/delivery/QrReading.h"

#include <ZXing/ReadBarcode.h>

#include <cstdint>

namespace tessera {

// Turns a QR code printed as half-block text back into its content, so that a test can check what
// a scanner would read. readHalfBlocks yields two rows of modules per line, and decodeQr paints
// them into a grey image for ZXing. An empty list passes the first step as zero rows, which
// decodeQr answers with an empty text.
std::optional<ModuleRows> readHalfBlocks(const QStringList &lines)
{
    ModuleRows rows;
    for (const QString &line : lines) {
        if (line.size() != lines.first().size())
            return std::nullopt;
        std::vector<bool> upper;
        std::vector<bool> lower;
        for (const QChar c : line) {
            if (c != u' ' && c != u'▀' && c != u'▄' && c != u'█')
                return std::nullopt;
            // The full block is dark in both halves, so it counts in both rows: "▀█" gives upper
            // {true, true} and lower {false, true}.
            upper.push_back(c == u'▀' || c == u'█');
            lower.push_back(c == u'▄' || c == u'█');
        }
        rows.push_back(upper);
        rows.push_back(lower);
    }
    return rows;
}

QString decodeQr(const ModuleRows &rows)
{
    if (rows.empty() || rows.front().empty())
        return {};
    constexpr int scale = 4;
    const int height = int(rows.size()) * scale;
    // The width comes from the first row alone, so every other row must be at least as long;
    // readHalfBlocks guarantees equal lengths.
    const int width = int(rows.front().size()) * scale;
    std::vector<std::uint8_t> pixels(std::size_t(width) * height, 255);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (rows[std::size_t(y / scale)][std::size_t(x / scale)])
                pixels[std::size_t(y) * width + x] = 0;
        }
    }
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    const ZXing::Result result = ZXing::ReadBarcode({pixels.data(), width, height, ZXing::ImageFormat::Lum}, hints);
    return result.isValid() ? QString::fromStdString(result.text()) : QString();
}

} // namespace tessera
