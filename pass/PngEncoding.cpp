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
#include <future>
#include <limits>
#include <thread>
#include <vector>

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

constexpr qsizetype deflateWindow = 32 * 1024;

// Writes the rows [firstRow, endRow) of `pixels`, each filtered as bestFilteredRow() picks, as raw
// deflate data (no zlib header or checksum) into `deflated`, and their Adler-32 into `adler`. The
// last part of an image ends the deflate stream; the others end on a byte boundary with a non-final
// empty block (a sync flush), so that parts written separately concatenate into one stream. A part
// after the first starts with the filtered rows before it as its window, as if one stream went on.
// Returns false when zlib fails.
bool deflateRows(const QImage &pixels, int pixelBytes, int level, int firstRow, int endRow, QByteArray &deflated,
                 uLong &adler)
{
    const qsizetype length = qsizetype(pixels.width()) * pixelBytes;
    std::array<QByteArray, filterCount> candidates;
    for (QByteArray &candidate : candidates)
        candidate.resize(length + 1);
    const QByteArray zeros(length, '\0');
    const bool endsImage = endRow == pixels.height();

    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, -15, 8, Z_FILTERED) != Z_OK)
        return false;
    bool failed = false;
    if (firstRow > 0) {
        const int windowRows = int(qMin<qsizetype>(firstRow, (deflateWindow + length) / (length + 1)));
        QByteArray window;
        for (int y = firstRow - windowRows; y < firstRow; ++y)
            window.append(bestFilteredRow(pixels, pixelBytes, y, zeros, candidates));
        window = window.right(deflateWindow);
        failed = deflateSetDictionary(&stream, reinterpret_cast<const Bytef *>(window.constData()), uInt(window.size()))
            != Z_OK;
    }
    // Room for the worst case, plus the sync flush's empty block.
    deflated.resize(qsizetype(deflateBound(&stream, uLong((length + 1) * (endRow - firstRow)))) + 16);
    stream.next_out = reinterpret_cast<Bytef *>(deflated.data());
    stream.avail_out = uInt(deflated.size());
    adler = adler32_z(0, nullptr, 0);
    for (int y = firstRow; y < endRow && !failed; ++y) {
        const auto *chosen
            = reinterpret_cast<const Bytef *>(bestFilteredRow(pixels, pixelBytes, y, zeros, candidates).constData());
        adler = adler32_z(adler, chosen, size_t(length + 1));
        stream.next_in = const_cast<Bytef *>(chosen);
        stream.avail_in = uInt(length + 1);
        const bool lastRow = y + 1 == endRow;
        const int flush = !lastRow ? Z_NO_FLUSH : endsImage ? Z_FINISH : Z_SYNC_FLUSH;
        const int status = deflate(&stream, flush);
        failed = stream.avail_in != 0 || (flush == Z_FINISH ? status != Z_STREAM_END : status != Z_OK);
    }
    deflated.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return !failed;
}

// The two bytes that start a zlib stream with a 32 KiB window, flagged with `level` as zlib does.
QByteArray zlibHeader(int level)
{
    const int effective = level == Z_DEFAULT_COMPRESSION ? 6 : level;
    const int levelFlags = effective < 2 ? 0 : effective < 6 ? 1 : effective == 6 ? 2 : 3;
    quint16 header = quint16((0x78 << 8) | (levelFlags << 6));
    header += quint16(31 - header % 31);
    const char bytes[] = {char(header >> 8), char(header & 0xFF)};
    return QByteArray(bytes, 2);
}

// Rows of at least this many bytes in all are deflated in parts on several threads, so a large
// picture (a photo drawn into the artwork) takes a fraction of the time. Each part starts from the
// previous part's last 32 KiB, so the bytes are nearly those of one stream.
constexpr qsizetype bytesPerPart = 512 * 1024;
constexpr unsigned maxParts = 4;

// Returns every row with the filter that libpng's heuristic would pick, deflated as a zlib stream;
// empty bytes when zlib fails.
QByteArray compressedRows(const QImage &pixels, int pixelBytes, int level)
{
    const qsizetype total = (qsizetype(pixels.width()) * pixelBytes + 1) * pixels.height();
    const qsizetype threads = qMin<qsizetype>(maxParts, qMax(1u, std::thread::hardware_concurrency()));
    const int wanted = int(std::clamp<qsizetype>(total / bytesPerPart, 1, qMin<qsizetype>(threads, pixels.height())));
    const int rowsPerPart = (pixels.height() + wanted - 1) / wanted;
    const int parts = (pixels.height() + rowsPerPart - 1) / rowsPerPart; // none of them empty

    struct Part
    {
        int firstRow = 0;
        int endRow = 0;
        QByteArray deflated;
        uLong adler = 0;
    };
    std::vector<Part> written(static_cast<size_t>(parts));
    std::vector<std::future<bool>> others;
    for (int i = 0; i < parts; ++i) {
        written[size_t(i)].firstRow = i * rowsPerPart;
        written[size_t(i)].endRow = qMin((i + 1) * rowsPerPart, pixels.height());
    }
    for (size_t i = 1; i < written.size(); ++i) {
        others.push_back(std::async(std::launch::async, [&, i] {
            Part &part = written[i];
            return deflateRows(pixels, pixelBytes, level, part.firstRow, part.endRow, part.deflated, part.adler);
        }));
    }
    Part &first = written.front();
    bool ok = deflateRows(pixels, pixelBytes, level, first.firstRow, first.endRow, first.deflated, first.adler);
    for (std::future<bool> &other : others)
        ok = other.get() && ok;
    if (!ok)
        return {};

    QByteArray out = zlibHeader(level);
    uLong adler = adler32_z(0, nullptr, 0);
    for (const Part &part : written) {
        out.append(part.deflated);
        const qsizetype rows = part.endRow - part.firstRow;
        adler = adler32_combine(adler, part.adler, z_off_t((qsizetype(pixels.width()) * pixelBytes + 1) * rows));
    }
    put32(out, quint32(adler));
    return out;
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
