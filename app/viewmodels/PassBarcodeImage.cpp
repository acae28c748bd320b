// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/viewmodels/PassBarcodeImage.h"

#include <ZXing/BitMatrix.h>
#include <ZXing/CharacterSet.h>
#include <ZXing/MultiFormatWriter.h>

#include <QPainter>

#include <optional>

namespace tessera {

namespace {

// Turns a pass's barcode into a grayscale image: the format name picks a ZXing writer, the writer
// yields a matrix of modules, and each set module becomes a black rectangle inside a white margin.
// A linear code is encoded as a single row and stretched into bars here, while a 2D code keeps its
// own rows. An exception from the writer ends as a null image, like an unknown format.
std::optional<ZXing::BarcodeFormat> writerFormat(const QString &format)
{
    if (format == u"PKBarcodeFormatQR")
        return ZXing::BarcodeFormat::QRCode;
    if (format == u"PKBarcodeFormatPDF417")
        return ZXing::BarcodeFormat::PDF417;
    if (format == u"PKBarcodeFormatAztec")
        return ZXing::BarcodeFormat::Aztec;
    if (format == u"PKBarcodeFormatCode128")
        return ZXing::BarcodeFormat::Code128;
    return std::nullopt;
}

ZXing::CharacterSet characterSet(const QString &encoding)
{
    const QString name = encoding.toLower();
    if (name == u"iso-8859-1" || name == u"latin1")
        return ZXing::CharacterSet::ISO8859_1;
    // An empty or unknown encoding name is taken as UTF-8 too.
    return ZXing::CharacterSet::UTF8;
}

} // namespace

QImage drawPassBarcode(const PassBarcode &barcode, int moduleSize)
{
    const std::optional<ZXing::BarcodeFormat> format = writerFormat(barcode.format);
    if (!format || barcode.message.isEmpty() || moduleSize < 1)
        return {};
    const bool linear = *format == ZXing::BarcodeFormat::Code128;
    ZXing::BitMatrix matrix;
    try {
        ZXing::MultiFormatWriter writer(*format);
        // The quiet zone is added below in pixels, so the writer must not add one as well.
        writer.setMargin(0);
        if (!linear)
            writer.setEncoding(characterSet(barcode.messageEncoding));
        matrix = writer.encode(barcode.message.toStdWString(), 0, linear ? 1 : 0);
    } catch (...) {
        return {}; // the writer refuses messages its format cannot hold
    }
    if (matrix.width() <= 0 || matrix.height() <= 0)
        return {};
    // A linear code gets bars a quarter of their length high; a 2D code keeps square modules.
    const int rows = linear ? 1 : matrix.height();
    // With 200 modules of 4 pixels the bars are max(48, 200) = 200 pixels high; the floor of 12
    // modules keeps short codes from becoming a thin strip.
    const int rowHeight = linear ? std::max(moduleSize * 12, matrix.width() * moduleSize / 4) : moduleSize;
    const int quiet = (linear ? 10 : 2) * moduleSize;
    // A QR code of 21 modules at 4 pixels gives 84 + 2 * 8 = 100 pixels a side.
    QImage image(matrix.width() * moduleSize + 2 * quiet, rows * rowHeight + 2 * quiet, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < matrix.width(); ++x) {
            if (matrix.get(x, y))
                painter.fillRect(quiet + x * moduleSize, quiet + y * rowHeight, moduleSize, rowHeight, Qt::black);
        }
    }
    return image;
}

} // namespace tessera
