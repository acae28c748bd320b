// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/importing/LogoCheck.h"

#include <QtEndian>

namespace tessera {

namespace LogoCheck {
namespace {

quint32 big16(QByteArrayView bytes, qsizetype at)
{
    return qFromBigEndian<quint16>(bytes.data() + at);
}

quint32 big32(QByteArrayView bytes, qsizetype at)
{
    return qFromBigEndian<quint32>(bytes.data() + at);
}

quint32 little16(QByteArrayView bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.data() + at);
}

quint32 little24(QByteArrayView bytes, qsizetype at)
{
    return little16(bytes, at) | quint32(quint8(bytes.at(at + 2))) << 16;
}

quint32 little32(QByteArrayView bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.data() + at);
}

QSize sizeOf(quint32 width, quint32 height)
{
    // A side of 0 is no picture; one past what an int holds is refused as too large anyway.
    if (width == 0 || height == 0)
        return {};
    return QSize(int(qMin<quint32>(width, INT_MAX)), int(qMin<quint32>(height, INT_MAX)));
}

/// The image header chunk, first after the signature.
QSize pngSize(QByteArrayView bytes)
{
    if (bytes.size() < 24 || bytes.sliced(12, 4) != "IHDR")
        return {};
    return sizeOf(big32(bytes, 16), big32(bytes, 20));
}

/// The logical screen, which every frame is drawn in.
QSize gifSize(QByteArrayView bytes)
{
    if (bytes.size() < 10)
        return {};
    return sizeOf(little16(bytes, 6), little16(bytes, 8));
}

bool isStartOfFrame(quint8 marker)
{
    // SOF0...SOF15, except DHT (C4), JPG (C8) and DAC (CC), which share the range.
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

/// The first start-of-frame segment; the segments before it (JFIF, EXIF, tables) are skipped by
/// their lengths. None before the scan, or a length past the end, is a damaged picture.
QSize jpegSize(QByteArrayView bytes)
{
    qsizetype at = 2;
    while (at < bytes.size()) {
        if (quint8(bytes.at(at)) != 0xFF)
            return {};
        while (at < bytes.size() && quint8(bytes.at(at)) == 0xFF)
            ++at; // fill bytes
        if (at >= bytes.size())
            return {};
        const quint8 marker = quint8(bytes.at(at++));
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
            continue; // markers without a segment
        if (marker == 0xD9 || marker == 0xDA || at + 2 > bytes.size())
            return {};
        const qsizetype length = big16(bytes, at);
        if (length < 2 || at + length > bytes.size())
            return {};
        if (isStartOfFrame(marker))
            return length >= 7 ? sizeOf(big16(bytes, at + 5), big16(bytes, at + 3)) : QSize();
        at += length;
    }
    return {};
}

/// The first chunk of a WebP: a lossy frame, a lossless one, or the extended header with the canvas.
QSize webpSize(QByteArrayView bytes)
{
    if (bytes.size() < 30)
        return {};
    const QByteArrayView chunk = bytes.sliced(12, 4);
    const QByteArrayView data = bytes.sliced(20);
    if (chunk == "VP8 ") {
        if (data.sliced(3, 3) != "\x9D\x01\x2A")
            return {};
        return sizeOf(little16(data, 6) & 0x3FFF, little16(data, 8) & 0x3FFF);
    }
    if (chunk == "VP8L") {
        if (quint8(data.at(0)) != 0x2F)
            return {};
        const quint32 bits = little32(data, 1);
        return sizeOf((bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1);
    }
    if (chunk == "VP8X")
        return sizeOf(little24(data, 4) + 1, little24(data, 7) + 1);
    return {};
}

QByteArray formatOf(QByteArrayView bytes)
{
    if (bytes.startsWith("\x89PNG\r\n\x1A\n"))
        return QByteArrayLiteral("png");
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return QByteArrayLiteral("jpeg");
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        return QByteArrayLiteral("gif");
    if (bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.sliced(8, 4) == "WEBP")
        return QByteArrayLiteral("webp");
    return {};
}

QString formatName(const QByteArray &format)
{
    return format == "webp" ? QStringLiteral("WebP") : QString::fromLatin1(format.toUpper());
}

} // namespace

Result checkSize(qsizetype size)
{
    if (size <= maxBytes)
        return {Verdict::kept, {}, {}, {}};
    return {Verdict::tooManyBytes,
            {},
            {},
            QStringLiteral("are mai mult de %1 MiB, cât poate avea un logo").arg(maxBytes / (1024 * 1024))};
}

Result check(QByteArrayView bytes)
{
    Result result = checkSize(bytes.size());
    if (!result.kept())
        return result;
    result.format = formatOf(bytes);
    if (result.format.isEmpty()) {
        result.verdict = Verdict::notPicture;
        result.reason = QStringLiteral("nu este o poză PNG, JPEG, GIF sau WebP");
        return result;
    }
    result.size = result.format == "png" ? pngSize(bytes)
        : result.format == "jpeg"        ? jpegSize(bytes)
        : result.format == "gif"         ? gifSize(bytes)
                                         : webpSize(bytes);
    if (!result.size.isValid()) {
        result.verdict = Verdict::notPicture;
        result.reason
            = QStringLiteral("începe ca o poză %1, dar antetul ei este deteriorat").arg(formatName(result.format));
        return result;
    }
    if (result.size.width() > maxSide || result.size.height() > maxSide) {
        result.verdict = Verdict::tooManyPixels;
        result.reason = QStringLiteral("are %1 × %2 pixeli, mai mult decât %3 × %3, cât poate avea un logo")
                            .arg(result.size.width())
                            .arg(result.size.height())
                            .arg(maxSide);
        return result;
    }
    return result;
}

} // namespace LogoCheck

} // namespace tessera
