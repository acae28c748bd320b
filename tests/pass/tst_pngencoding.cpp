// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pass/PngEncoding.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <QPainter>
#include <QRandomGenerator>
#include <QTest>
#include <QtEndian>

#include <zlib.h>

using namespace tessera;

namespace {

struct Chunk
{
    QByteArray type;
    QByteArray data;
};

// Splits PNG bytes into chunks, checking the signature and every chunk's CRC; empty on any fault.
QList<Chunk> chunksOf(const QByteArray &png)
{
    if (!png.startsWith(QByteArray("\x89PNG\r\n\x1a\n", 8)))
        return {};
    QList<Chunk> chunks;
    qsizetype at = 8;
    while (at + 12 <= png.size()) {
        const quint32 length = qFromBigEndian<quint32>(png.constData() + at);
        if (at + 12 + qsizetype(length) > png.size())
            return {};
        const QByteArray typeAndData = png.mid(at + 4, 4 + length);
        const quint32 crc = qFromBigEndian<quint32>(png.constData() + at + 8 + length);
        if (crc
            != quint32(crc32(0, reinterpret_cast<const Bytef *>(typeAndData.constData()), uInt(typeAndData.size()))))
            return {};
        chunks.append({typeAndData.left(4), typeAndData.mid(4)});
        at += 12 + length;
    }
    return at == png.size() ? chunks : QList<Chunk>();
}

QImage noise(QSize size, QImage::Format format, quint32 seed)
{
    QImage image(size, format);
    QRandomGenerator random(seed);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixelColor(
                x, y, QColor::fromRgb(random.generate() | (format == QImage::Format_RGB32 ? 0xFF000000u : 0u)));
    return image;
}

// Smooth areas, hard edges and text: every row filter wins somewhere.
QImage drawing(QSize size, QImage::Format format)
{
    QImage image(size, format);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(10, 126, 60, 255));
    gradient.setColorAt(1, QColor(4, 57, 27, 90));
    painter.fillRect(QRect(QPoint(), size), gradient);
    painter.setBrush(QColor(250, 200, 20, 160));
    painter.drawEllipse(QRectF(size.width() * 0.2, size.height() * 0.1, size.width() * 0.5, size.height() * 0.7));
    painter.setPen(Qt::white);
    painter.drawText(QRect(QPoint(), size), Qt::AlignCenter, QStringLiteral("Îți mulțumim"));
    return image;
}

} // namespace

/// The PNG writer, read back by Qt's reader on libpng.
class TestPngEncoding : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decodesToTheSamePixels_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<char>("colourType");
        QTest::newRow("opaque drawing") << drawing({375, 144}, QImage::Format_RGB32) << char(2);
        QTest::newRow("translucent drawing") << drawing({261, 261}, QImage::Format_ARGB32_Premultiplied) << char(6);
        QTest::newRow("opaque noise") << noise({97, 31}, QImage::Format_RGB32, 1) << char(2);
        QTest::newRow("translucent noise") << noise({64, 17}, QImage::Format_ARGB32, 2) << char(6);
        QTest::newRow("strip-sized drawing") << drawing({1125, 432}, QImage::Format_RGB32) << char(2);
        QTest::newRow("one pixel wide") << noise({1, 40}, QImage::Format_ARGB32, 3) << char(6);
        QTest::newRow("one pixel") << noise({1, 1}, QImage::Format_RGB32, 4) << char(2);
        QTest::newRow("grey") << drawing({50, 20}, QImage::Format_RGB32).convertToFormat(QImage::Format_Grayscale8)
                              << char(2);
    }
    void decodesToTheSamePixels()
    {
        QFETCH(QImage, image);
        QFETCH(char, colourType);
        const QByteArray png = pass::encodePng(image);
        const QList<Chunk> chunks = chunksOf(png);
        QVERIFY(!chunks.isEmpty());
        QCOMPARE(chunks.first().type, QByteArray("IHDR"));
        QCOMPARE(chunks.last().type, QByteArray("IEND"));
        QCOMPARE(chunks.first().data.at(8), char(8)); // bits per channel
        QCOMPARE(chunks.first().data.at(9), colourType);
        // zlib itself checks the stream's framing and its Adler-32 over every filtered row.
        const QByteArray idat = chunks.at(chunks.size() - 2).data;
        const int pixelBytes = colourType == 6 ? 4 : 3;
        QByteArray rows((qsizetype(image.width()) * pixelBytes + 1) * image.height(), Qt::Uninitialized);
        uLongf rowsLength = uLongf(rows.size());
        QCOMPARE(uncompress(reinterpret_cast<Bytef *>(rows.data()), &rowsLength,
                            reinterpret_cast<const Bytef *>(idat.constData()), uLong(idat.size())),
                 Z_OK);
        QCOMPARE(qsizetype(rowsLength), rows.size());

        QBuffer buffer;
        buffer.setData(png);
        QImageReader reader(&buffer, "png");
        const QImage decoded = reader.read();
        QVERIFY2(!decoded.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(decoded.size(), image.size());
        QCOMPARE(decoded.dotsPerMeterX(), image.dotsPerMeterX());
        QCOMPARE(decoded.convertToFormat(QImage::Format_ARGB32), image.convertToFormat(QImage::Format_ARGB32));
    }

    void qualityTradesSizeForTime()
    {
        const QImage image = drawing({375, 144}, QImage::Format_RGB32);
        const QByteArray stored = pass::encodePng(image, 100);
        const QByteArray smallest = pass::encodePng(image, 0);
        QVERIFY(stored.size() > 375 * 144 * 3);
        QVERIFY(smallest.size() <= pass::encodePng(image).size());
        QCOMPARE(QImage::fromData(stored, "PNG"), QImage::fromData(smallest, "PNG"));
    }

    void keepsWhatOnlyQtsWriterWrites()
    {
        QImage profiled = drawing({40, 30}, QImage::Format_RGB32);
        profiled.setColorSpace(QColorSpace::DisplayP3);
        QCOMPARE(QImage::fromData(pass::encodePng(profiled), "PNG").colorSpace(), QColorSpace(QColorSpace::DisplayP3));

        QImage deep = drawing({40, 30}, QImage::Format_RGBA64);
        deep.setPixelColor(3, 3, QColor::fromRgba64(1000, 2000, 3000, 65535));
        QCOMPARE(QImage::fromData(pass::encodePng(deep), "PNG").pixelColor(3, 3).rgba64(),
                 QRgba64::fromRgba64(1000, 2000, 3000, 65535));
    }

    void nullImageGivesNoBytes() { QVERIFY(pass::encodePng(QImage()).isEmpty()); }
};

QTEST_MAIN(TestPngEncoding)
#include "tst_pngencoding.moc"
