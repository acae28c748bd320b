// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pass/PngEncoding.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageWriter>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>

namespace tessera {

namespace {

constexpr char signature[] = "\x89PNG\r\n\x1a\n";
constexpr quint8 colourTypeRgb = 2;
constexpr quint8 colourTypeRgba = 6;
constexpr int filterCount = 5; // None, Sub, Up, Average, Paeth

void put32(QByteArray &out, quint32 value)
{
    const quint32 big = qToBigEndian(value);
    out.append(reinterpret_cast<const char *>(&big), 4);
}

// Appends one chunk: length, type, data and the CRC-32 of type and data.
void putChunk(QByteArray &out, const char (&type)[5], const QByteArray &data)
{
    put32(out, quint32(data.size()));
    const qsizetype typeAt = out.size();
    out.append(type, 4);
    out.append(data);
    const auto *checked = reinterpret_cast<const Bytef *>(out.constData() + typeAt);
    put32(out, quint32(crc32_z(crc32_z(0, nullptr, 0), checked, size_t(out.size() - typeAt))));
}

// The Paeth predictor without branches: the neighbour nearest to left + up - upLeft, preferring
// left, then up.
inline int paeth(int left, int up, int upLeft)
{
    const int toLeft = std::abs(up - upLeft);
    const int toUp = std::abs(left - upLeft);
    const int toUpLeft = std::abs(left + up - 2 * upLeft);
    const int nearer = toUp < toLeft ? up : left;
    return toUpLeft < std::min(toLeft, toUp) ? upLeft : nearer;
}

// Writes `row` filtered with `type` (0 None, 1 Sub, 2 Up, 3 Average, 4 Paeth) into `out`, after one
// byte for the type, and returns libpng's measure for choosing a row's filter: the sum of the
// filtered bytes read as signed values. `previous` is the row above (zeros for the first row).
quint64 filterRow(int type, const uchar *row, const uchar *previous, qsizetype length, int pixelBytes, uchar *out)
{
    *out++ = uchar(type);
    const qsizetype first = qMin<qsizetype>(pixelBytes, length); // bytes without a left neighbour
    switch (type) {
    case 0:
        std::copy_n(row, length, out);
        break;
    case 1:
        std::copy_n(row, first, out);
        for (qsizetype i = first; i < length; ++i)
            out[i] = uchar(row[i] - row[i - pixelBytes]);
        break;
    case 2:
        for (qsizetype i = 0; i < length; ++i)
            out[i] = uchar(row[i] - previous[i]);
        break;
    case 3:
        for (qsizetype i = 0; i < first; ++i)
            out[i] = uchar(row[i] - previous[i] / 2);
        for (qsizetype i = first; i < length; ++i)
            out[i] = uchar(row[i] - ((row[i - pixelBytes] + previous[i]) >> 1));
        break;
    default:
        for (qsizetype i = 0; i < first; ++i)
            out[i] = uchar(row[i] - previous[i]); // Paeth with no left neighbour predicts the byte above
        for (qsizetype i = first; i < length; ++i)
            out[i] = uchar(row[i] - paeth(row[i - pixelBytes], previous[i], previous[i - pixelBytes]));
        break;
    }
    quint32 sum = 0;
    for (qsizetype i = 0; i < length; ++i) {
        const int value = qint8(out[i]);
        sum += quint32(value < 0 ? -value : value);
    }
    return sum;
}

// Qt's mapping from a quality of 0...100 to a zlib level; a negative quality is zlib's default.
int zlibLevel(int quality)
{
    return quality < 0 ? Z_DEFAULT_COMPRESSION : (100 - qMin(quality, 100)) * 9 / 91;
}

// Filters row `y` of `pixels` with each filter in `candidates` and returns the one that libpng's
// heuristic would pick: the least sum of the filtered bytes read as signed values.
const QByteArray &bestFilteredRow(const QImage &pixels, int pixelBytes, int y, const QByteArray &zeros,
                                  std::array<QByteArray, filterCount> &candidates)
{
    const qsizetype length = qsizetype(pixels.width()) * pixelBytes;
    const uchar *row = pixels.constScanLine(y);
    const auto *previous = y > 0 ? pixels.constScanLine(y - 1) : reinterpret_cast<const uchar *>(zeros.constData());
    int best = 0;
    quint64 bestCost = std::numeric_limits<quint64>::max();
    for (int type = 0; type < filterCount; ++type) {
        auto *filtered = reinterpret_cast<uchar *>(candidates[type].data());
        if (const quint64 c = filterRow(type, row, previous, length, pixelBytes, filtered); c < bestCost) {
            bestCost = c;
            best = type;
        }
    }
    return candidates[best];
}

// Returns every row of `pixels` with the filter that libpng's heuristic would pick, deflated as a
// zlib stream; empty bytes when zlib fails.
QByteArray compressedRows(const QImage &pixels, int pixelBytes, int level)
{
    const qsizetype length = qsizetype(pixels.width()) * pixelBytes;
    std::array<QByteArray, filterCount> candidates;
    for (QByteArray &candidate : candidates)
        candidate.resize(length + 1);
    const QByteArray zeros(length, '\0');

    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, 15, 8, Z_FILTERED) != Z_OK)
        return {};
    QByteArray deflated(qsizetype(deflateBound(&stream, uLong((length + 1) * pixels.height()))), Qt::Uninitialized);
    stream.next_out = reinterpret_cast<Bytef *>(deflated.data());
    stream.avail_out = uInt(deflated.size());
    bool failed = false;
    for (int y = 0; y < pixels.height() && !failed; ++y) {
        const QByteArray &chosen = bestFilteredRow(pixels, pixelBytes, y, zeros, candidates);
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(chosen.constData()));
        stream.avail_in = uInt(length + 1);
        const bool lastRow = y + 1 == pixels.height();
        const int status = deflate(&stream, lastRow ? Z_FINISH : Z_NO_FLUSH);
        failed = stream.avail_in != 0 || (lastRow ? status != Z_STREAM_END : status != Z_OK);
    }
    deflated.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    if (failed)
        return {};
    return deflated;
}

// Images with more than 8 bits a channel, a colour space or text keep them through Qt's own writer,
// as do images too large for one zlib call.
bool needsQtWriter(const QImage &image)
{
    if (image.colorSpace().isValid() || !image.textKeys().isEmpty())
        return true;
    if ((qint64(image.width()) * 4 + 1) * image.height() > qint64(std::numeric_limits<uInt>::max() / 2))
        return true;
    switch (image.format()) {
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64:
    case QImage::Format_RGBA64_Premultiplied:
    case QImage::Format_Grayscale16:
    case QImage::Format_RGBX16FPx4:
    case QImage::Format_RGBA16FPx4:
    case QImage::Format_RGBA16FPx4_Premultiplied:
    case QImage::Format_RGBX32FPx4:
    case QImage::Format_RGBA32FPx4:
    case QImage::Format_RGBA32FPx4_Premultiplied:
        return true;
    default:
        return false;
    }
}

QByteArray encodeWithQt(const QImage &image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setQuality(quality);
    if (!writer.write(image))
        return {};
    return bytes;
}

} // namespace

QByteArray pass::encodePng(const QImage &image, int quality)
{
    if (image.isNull())
        return {};
    if (needsQtWriter(image))
        return encodeWithQt(image, quality);

    const bool alpha = image.hasAlphaChannel();
    const QImage pixels = image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    const QByteArray rows = compressedRows(pixels, alpha ? 4 : 3, zlibLevel(quality));
    if (rows.isEmpty())
        return {};

    QByteArray header;
    put32(header, quint32(pixels.width()));
    put32(header, quint32(pixels.height()));
    // 8 bits a channel, deflate, adaptive filtering, no interlacing
    header.append(char(8)).append(char(alpha ? colourTypeRgba : colourTypeRgb)).append(3, '\0');
    QByteArray density;
    put32(density, quint32(qMax(0, image.dotsPerMeterX())));
    put32(density, quint32(qMax(0, image.dotsPerMeterY())));
    density.append(char(1)); // unit: metre

    QByteArray png(signature, 8);
    png.reserve(8 + 25 + 21 + rows.size() + 12 + 12);
    putChunk(png, "IHDR", header);
    if (image.dotsPerMeterX() > 0 && image.dotsPerMeterY() > 0)
        putChunk(png, "pHYs", density);
    putChunk(png, "IDAT", rows);
    putChunk(png, "IEND", {});
    return png;
}

} // namespace tessera
