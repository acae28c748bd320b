// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/delivery/QrMatrix.h"

#include <ZXing/BitMatrix.h>
#include <ZXing/CharacterSet.h>
#include <ZXing/MultiFormatWriter.h>

namespace tessera {

std::optional<QrMatrix> encodeQr(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    ZXing::BitMatrix bits;
    try {
        ZXing::MultiFormatWriter writer(ZXing::BarcodeFormat::QRCode);
        // The matrix must hold the bare symbol, because halfBlockLines adds the quiet zone itself;
        // a margin here would be counted twice.
        writer.setMargin(0);
        writer.setEncoding(ZXing::CharacterSet::UTF8);
        // Zero width and height let the writer keep its smallest size, one matrix cell per module.
        bits = writer.encode(text.toStdWString(), 0, 0);
    } catch (...) {
        return std::nullopt; // the writer throws for a text it cannot hold
    }
    // QrMatrix stores one side length, so a matrix that is not square cannot be represented.
    if (bits.width() <= 0 || bits.width() != bits.height())
        return std::nullopt;
    QrMatrix matrix;
    matrix.size = bits.width();
    matrix.modules.reserve(qsizetype(matrix.size) * matrix.size);
    // Rows form the outer loop because QrMatrix::dark finds a module at y * size + x.
    for (int y = 0; y < matrix.size; ++y) {
        for (int x = 0; x < matrix.size; ++x)
            matrix.modules.append(bits.get(x, y));
    }
    return matrix;
}

QStringList halfBlockLines(const QrMatrix &matrix, int quietZone)
{
    // For 21 modules and a quiet zone of 4, side is 29, which gives 15 lines.
    const int side = matrix.size + 2 * quietZone;
    // Coordinates count from the quiet zone's corner. The bounds are tested before matrix.dark,
    // which would otherwise index outside the list.
    const auto dark = [&](int x, int y) {
        x -= quietZone;
        y -= quietZone;
        return x >= 0 && y >= 0 && x < matrix.size && y < matrix.size && matrix.dark(x, y);
    };
    QStringList lines;
    for (int y = 0; y < side; y += 2) {
        QString line;
        line.reserve(side);
        for (int x = 0; x < side; ++x) {
            const bool upper = dark(x, y);
            const bool lower = y + 1 < side && dark(x, y + 1);
            line += upper ? (lower ? u'█' : u'▀') : (lower ? u'▄' : u' ');
        }
        lines.append(line);
    }
    return lines;
}

} // namespace tessera
