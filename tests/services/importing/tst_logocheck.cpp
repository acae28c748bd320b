// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/importing/LogoCheck.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QTest>
#include <QtEndian>

using namespace tessera;
using namespace Qt::StringLiterals;

// Checks LogoCheck against pictures built in memory: it must tell the format and size of a usable
// logo and refuse the rest with a fixed verdict and a Romanian reason. The helpers make the bytes,
// with Qt's writers or by hand for GIF, and some rows then damage or pad them. A slot ending in
// _data fills a table, and the slot of the same name runs once per row. The verdict type is
// registered here because a table column stores it.
Q_DECLARE_METATYPE(tessera::LogoCheck::Verdict)

namespace {

/// `image` written by Qt's writer for `format`, with the writer's options set by `setUp`.
QByteArray written(const QImage &image, const char *format, int quality = -1,
                   const std::function<void(QImageWriter &)> &setUp = {})
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    if (setUp)
        setUp(writer);
    if (!writer.write(image))
        qFatal("cannot write %s: %s", format, qPrintable(writer.errorString()));
    return bytes;
}

QImage filled(int width, int height, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(width, height, format);
    // Only the ARGB32 picture is translucent (alpha 128 of 255); the webp-extended row needs that
    // alpha to get a VP8X file.
    image.fill(format == QImage::Format_ARGB32 ? qRgba(200, 30, 30, 128) : qRgb(200, 30, 30));
    return image;
}

QByteArray png(int width, int height)
{
    return written(filled(width, height), "png");
}

/// A GIF whose logical screen is `width` x `height`, holding one frame of one pixel (Qt writes no
/// GIF).
QByteArray gif(int width, int height)
{
    QByteArray bytes = "GIF89a"_ba;
    const auto add16 = [&](int value) {
        // GIF stores numbers low byte first: 40 becomes 28 00. Two bytes hold at most 65535.
        bytes.append(char(value & 0xFF));
        bytes.append(char(value >> 8));
    };
    add16(width);
    add16(height);
    bytes.append("\x80\x00\x00"_ba); // a global table of two colours
    bytes.append("\xFF\x00\x00\x00\x00\xFF"_ba);
    bytes.append(',');
    add16(0);
    add16(0);
    // The frame stays 1 x 1 whatever the screen size, so even gif(65535, 65535) is 35 bytes long.
    add16(1);
    add16(1);
    bytes.append('\0');
    bytes.append("\x02\x02\x44\x01\x00;"_ba); // the pixel, LZW coded, then the trailer
    return bytes;
}

/// The four characters that name a WebP's first chunk.
QByteArray webpChunk(const QByteArray &webp)
{
    // The name follows RIFF, a four-byte length and WEBP, 12 bytes in all.
    return webp.mid(12, 4);
}

} // namespace

class TestLogoCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    /// Every form the four formats come in is read from its header alone, and read as Qt's own
    /// readers read it.
    void readsTheSizeOfEachFormat_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QSize>("size");
        QTest::newRow("png") << png(480, 150) << "png"_ba << QSize(480, 150);
        QTest::newRow("png-at-the-limit") << png(2048, 2048) << "png"_ba << QSize(2048, 2048);
        QTest::newRow("jpeg-baseline") << written(filled(300, 100), "jpeg", 80) << "jpeg"_ba << QSize(300, 100);
        // A progressive JPEG opens its frame with another marker than a baseline one (FF C2, not
        // FF C0), and the size must be found behind either.
        QTest::newRow("jpeg-progressive")
            << written(filled(64, 200), "jpeg", 80, [](QImageWriter &writer) { writer.setProgressiveScanWrite(true); })
            << "jpeg"_ba << QSize(64, 200);
        // A comment segment before the frame, and fill bytes before a marker.
        QByteArray commented = written(filled(33, 17), "jpeg", 80,
                                       [](QImageWriter &writer) { writer.setText(u"Description"_s, u"logo"_s); });
        // FF FE marks a comment segment. Without this line the row could pass on a JPEG that has
        // none.
        QVERIFY(commented.contains("\xFF\xFE"));
        // Offset 2 is just behind the opening FF D8, so the next marker now starts with three FF
        // bytes.
        commented.insert(2, "\xFF\xFF"_ba);
        QTest::newRow("jpeg-comment-and-fill-bytes") << commented << "jpeg"_ba << QSize(33, 17);
        QTest::newRow("gif") << gif(40, 30) << "gif"_ba << QSize(40, 30);
        const QByteArray lossy = written(filled(120, 60), "webp", 80);
        const QByteArray lossless = written(filled(121, 61), "webp", 100);
        const QByteArray extended = written(filled(122, 62, QImage::Format_ARGB32), "webp", 80);
        // Quality and alpha channel decide which layout Qt's writer chooses. These comparisons
        // fail if it ever chooses another, since the rows would then no longer cover all three.
        QCOMPARE(webpChunk(lossy), "VP8 "_ba);
        QCOMPARE(webpChunk(lossless), "VP8L"_ba);
        QCOMPARE(webpChunk(extended), "VP8X"_ba);
        QTest::newRow("webp-lossy") << lossy << "webp"_ba << QSize(120, 60);
        QTest::newRow("webp-lossless") << lossless << "webp"_ba << QSize(121, 61);
        QTest::newRow("webp-extended") << extended << "webp"_ba << QSize(122, 62);
    }
    void readsTheSizeOfEachFormat()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, format);
        QFETCH(QSize, size);
        const LogoCheck::Result result = LogoCheck::check(bytes);
        QVERIFY2(result.kept(), qPrintable(result.reason));
        QCOMPARE(result.format, format);
        QCOMPARE(result.size, size);
        QVERIFY(result.reason.isEmpty());
        QBuffer buffer(&bytes);
        QCOMPARE(QImageReader(&buffer).size(), size);

        // Cut anywhere in its first bytes, the picture is refused or read the same, never misread.
        for (qsizetype length = 0; length < qMin<qsizetype>(bytes.size(), 400); ++length) {
            // The loop ends one byte short of the whole file or at 399, so the 35-byte GIF is cut
            // at 0 to 34.
            const QByteArray cut = bytes.left(length);
            const LogoCheck::Result partial = LogoCheck::check(cut);
            // A cut behind the size fields may still be kept, because the header is enough; a
            // refused one must not be blamed on its size.
            if (partial.kept())
                QCOMPARE(partial.size, size);
            else
                QCOMPARE(partial.verdict, LogoCheck::Verdict::notPicture);
        }
    }

    void refusesWhatIsNoLogo_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<LogoCheck::Verdict>("verdict");
        QTest::addColumn<QString>("reason");
        const QString notPicture = u"nu este o poză PNG, JPEG, GIF sau WebP"_s;
        QTest::newRow("empty") << QByteArray() << LogoCheck::Verdict::notPicture << notPicture;
        QTest::newRow("text") << "Librăria\n"_ba << LogoCheck::Verdict::notPicture << notPicture;
        QTest::newRow("bmp") << written(filled(8, 8), "bmp") << LogoCheck::Verdict::notPicture << notPicture;
        QTest::newRow("svg") << "<svg xmlns=\"http://www.w3.org/2000/svg\"/>"_ba << LogoCheck::Verdict::notPicture
                             << notPicture;
        QTest::newRow("zip") << "PK\x03\x04\x14\x00"_ba << LogoCheck::Verdict::notPicture << notPicture;

        // Eight signature bytes are enough to name the format but hold no size, so the reason
        // changes from not a picture to a damaged header.
        QTest::newRow("png-signature-only") << "\x89PNG\r\n\x1A\n"_ba << LogoCheck::Verdict::notPicture
                                            << u"începe ca o poză PNG, dar antetul ei este deteriorat"_s;
        QByteArray zeroWide = png(8, 8);
        // The width stands at offset 16, behind 8 signature bytes, 4 of chunk length and the name
        // IHDR.
        qToBigEndian<quint32>(0, zeroWide.data() + 16);
        QTest::newRow("png-zero-wide") << zeroWide << LogoCheck::Verdict::notPicture
                                       << u"începe ca o poză PNG, dar antetul ei este deteriorat"_s;
        const QString badJpeg = u"începe ca o poză JPEG, dar antetul ei este deteriorat"_s;
        QTest::newRow("jpeg-scan-before-frame")
            << "\xFF\xD8\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00"_ba << LogoCheck::Verdict::notPicture << badJpeg;
        QTest::newRow("jpeg-segment-past-the-end")
            << "\xFF\xD8\xFF\xE0\xFF\xF0JFIF"_ba << LogoCheck::Verdict::notPicture << badJpeg;
        // At 100002 bytes this is under 1 MiB, so the search for a marker itself has to end at the
        // last byte.
        QTest::newRow("jpeg-fill-bytes-only")
            << "\xFF\xD8"_ba + QByteArray(100000, '\xFF') << LogoCheck::Verdict::notPicture << badJpeg;
        QTest::newRow("webp-unknown-chunk")
            << "RIFF\x40\x00\x00\x00WEBPVP9 "_ba + QByteArray(40, '\0') << LogoCheck::Verdict::notPicture
            << u"începe ca o poză WebP, dar antetul ei este deteriorat"_s;

        const QString tooLarge = u"are mai mult de 1 MiB, cât poate avea un logo"_s;
        QByteArray padded = png(8, 8);
        // The intact header in front leaves the byte count, now 1048577, as the one ground for
        // refusal.
        padded.append(QByteArray(LogoCheck::maxBytes - padded.size() + 1, '\0'));
        QTest::newRow("one-byte-over-1-MiB") << padded << LogoCheck::Verdict::tooManyBytes << tooLarge;
        // Zeros carry no known signature, yet the verdict is about bytes: the size is judged
        // before the format.
        QTest::newRow("8-MiB-of-zeros") << QByteArray(8 << 20, '\0') << LogoCheck::Verdict::tooManyBytes << tooLarge;
        // 2049 pixels in all are far fewer than 2048 × 2048; the limit holds for each side, not
        // for the product.
        QTest::newRow("wide") << png(2049, 1) << LogoCheck::Verdict::tooManyPixels
                              << u"are 2049 × 1 pixeli, mai mult decât 2048 × 2048, cât poate avea un logo"_s;
        QTest::newRow("tall-jpeg") << written(filled(4, 2049), "jpeg", 50) << LogoCheck::Verdict::tooManyPixels
                                   << u"are 4 × 2049 pixeli, mai mult decât 2048 × 2048, cât poate avea un logo"_s;
        // 65535 is the most a GIF can state per side. The product, 4294836225, does not fit a
        // signed 32-bit integer.
        QTest::newRow("gif-of-65535-squared")
            << gif(65535, 65535) << LogoCheck::Verdict::tooManyPixels
            << u"are 65535 × 65535 pixeli, mai mult decât 2048 × 2048, cât poate avea un logo"_s;
    }
    void refusesWhatIsNoLogo()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(LogoCheck::Verdict, verdict);
        QFETCH(QString, reason);
        const LogoCheck::Result result = LogoCheck::check(bytes);
        QCOMPARE(result.verdict, verdict);
        QCOMPARE(result.reason, reason);
        QVERIFY(!result.kept());
    }

    /// A file is refused by its size before anything of it is read; exactly 1 MiB is a logo's size.
    void checksTheSizeFirst()
    {
        QVERIFY(LogoCheck::checkSize(LogoCheck::maxBytes).kept());
        QCOMPARE(LogoCheck::checkSize(LogoCheck::maxBytes + 1).verdict, LogoCheck::Verdict::tooManyBytes);
        QByteArray padded = png(8, 8);
        // Zeros behind the end of the PNG bring it to exactly maxBytes; such trailing bytes do not
        // make it refused.
        padded.append(QByteArray(LogoCheck::maxBytes - padded.size(), '\0'));
        QVERIFY(LogoCheck::check(padded).kept());
    }
};

QTEST_MAIN(TestLogoCheck)
#include "tst_logocheck.moc"
