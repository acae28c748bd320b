// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/services/scanner/DrawnBarcode.h"

#include <ZXing/BitMatrix.h>
#include <ZXing/CharacterSet.h>
#include <ZXing/MultiFormatWriter.h>

#include <QPainter>

namespace tessera {

// Draws test barcodes through ZXing's writer and joins finished pictures. drawBarcode asks for one
// matrix cell per module, then paints each dark cell as a block moduleSize pixels wide, inside a
// white border of 10 modules. sideBySide puts two pictures on one white canvas without a gap.
QImage drawBarcode(const QString &symbology, const QString &text, int moduleSize)
{
    const ZXing::BarcodeFormat format = ZXing::BarcodeFormatFromString(symbology.toStdString());
    const bool linear = ZXing::BarcodeFormats(ZXing::BarcodeFormat::LinearCodes).testFlag(format);
    // Size 0 draws one pixel per module; no margin: the quiet zone is added below.
    const ZXing::BitMatrix matrix = ZXing::MultiFormatWriter(format)
                                        .setMargin(0)
                                        .setEncoding(ZXing::CharacterSet::UTF8)
                                        .encode(text.toStdString(), 0, 0);
    const int quiet = 10 * moduleSize;
    // A linear code needs only its first matrix row, stretched to 60 modules: with moduleSize 4
    // the bars are 240 pixels high, and the picture 320 with both borders.
    const int codeHeight = linear ? 60 * moduleSize : matrix.height() * moduleSize;
    QImage image(matrix.width() * moduleSize + 2 * quiet, codeHeight + 2 * quiet, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int x = 0; x < matrix.width(); ++x) {
        for (int y = 0; y < (linear ? 1 : matrix.height()); ++y) {
            if (matrix.get(x, y))
                painter.fillRect(quiet + x * moduleSize, quiet + y * moduleSize, moduleSize,
                                 linear ? codeHeight : moduleSize, Qt::black);
        }
    }
    return image;
}

QImage sideBySide(const QImage &first, const QImage &second)
{
    // The canvas takes the greater height; the shorter picture sits at the top with white below
    // it.
    QImage image(first.width() + second.width(), std::max(first.height(), second.height()), QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawImage(0, 0, first);
    painter.drawImage(first.width(), 0, second);
    return image;
}

} // namespace tessera
