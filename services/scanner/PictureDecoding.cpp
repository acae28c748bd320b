// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/scanner/PictureDecoding.h"

#include <QBuffer>
#include <QImageReader>

namespace tessera {

namespace {

// Qt's JPEG reader fills a file that ends early with grey and reports success. A complete JPEG ends
// its last scan with the end-of-image marker; entropy-coded data never holds FF D9 (byte stuffing).
bool isCutJpeg(const QByteArray &bytes)
{
    const qsizetype lastScan = bytes.lastIndexOf(QByteArrayView("\xFF\xDA", 2));
    const qsizetype end = bytes.lastIndexOf(QByteArrayView("\xFF\xD9", 2));
    return lastScan < 0 || end < lastScan;
}

} // namespace

QImage decodePicture(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The detector tries the turns itself; pixels are read as stored.
    reader.setAutoTransform(false);
    QImage image;
    // A reader error (truncated data included) gives no picture, even when Qt returns the part it
    // could decode: a half picture is never scanned.
    if (!reader.read(&image))
        return {};
    if (bytes.startsWith(QByteArrayView("\xFF\xD8\xFF", 3)) && isCutJpeg(bytes))
        return {};
    return image;
}

} // namespace tessera
