// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/scanner/BarcodeScanner.h"
#include "services/scanner/DecoderClient.h"
#include "tests/fixtures/DrawnBarcode.h"

#include <QBuffer>
#include <QImageWriter>
#include <QLoggingCategory>
#include <QPainter>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <QCoro/QCoroTask>

using namespace tessera;

using namespace Qt::StringLiterals;
using ScanResult = BarcodeScanner::Result;

namespace {

std::optional<ScanResult> scanImage(const QImage &image)
{
    return QCoro::waitFor(BarcodeScanner::scan(image));
}

std::optional<ScanResult> scanFileBytes(const QByteArray &bytes)
{
    return QCoro::waitFor(BarcodeScanner::scanBytes(bytes));
}

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.write(image);
    return bytes;
}

// Sets the helper's test fault for one scope.
class TestFault
{
public:
    explicit TestFault(const char *fault) { qputenv("TESSERA_DECODER_TEST_FAULT", fault); }
    ~TestFault() { qunsetenv("TESSERA_DECODER_TEST_FAULT"); }
};

const QString kQrText = u"https://fidelitate.example/c/834680339?m=ro"_s;

// `code` turned by `degrees` (clockwise) in the middle of a grey scene of `size`, in colour.
QImage turnedInScene(const QImage &code, double degrees, QSize size)
{
    QImage scene(size, QImage::Format_RGB32);
    scene.fill(QColor(120, 120, 120));
    QPainter painter(&scene);
    painter.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
    painter.translate(size.width() / 2.0, size.height() / 2.0);
    painter.rotate(degrees);
    painter.drawImage(QPointF(-code.width() / 2.0, -code.height() / 2.0), code.convertToFormat(QImage::Format_RGB32));
    painter.end();
    return scene;
}

// A VGA snapshot of `code` (drawn with modules of 3 pixels) turned by `degrees` on a label in a busy
// grey scene, reduced by half: modules of one and a half soft pixels, as in a phone's preview picture.
QImage smallInSnapshot(const QImage &code, double degrees)
{
    QImage scene(1280, 960, QImage::Format_RGB32);
    scene.fill(QColor(150, 150, 150));
    QPainter painter(&scene);
    painter.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
    painter.fillRect(100, 620, 420, 200, QColor(60, 60, 60));
    painter.fillRect(700, 80, 300, 90, QColor(210, 210, 210));
    QFont font;
    font.setPixelSize(26);
    painter.setFont(font);
    for (int line = 0; line < 4; ++line)
        painter.drawText(80, 120 + 40 * line, u"Card de fidelitate, puncte 1234 / 5678"_s);
    painter.translate(880, 560);
    painter.rotate(degrees);
    painter.drawImage(QPointF(-code.width() / 2.0, -code.height() / 2.0), code.convertToFormat(QImage::Format_RGB32));
    painter.end();
    return scene.scaled(640, 480, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// `code` without its quiet zone (drawBarcode leaves 10 modules of white around it).
QImage cropped(const QImage &code, int moduleSize)
{
    const int quiet = 10 * moduleSize;
    return code.copy(quiet, quiet, code.width() - 2 * quiet, code.height() - 2 * quiet);
}

} // namespace

class TestBarcodeScanner : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qputenv("TESSERA_DECODER", TESSERA_DECODER_PATH);
        QCOMPARE(DecoderClient::executablePath(), QStringLiteral(TESSERA_DECODER_PATH));
    }

    void testReadsDrawnBarcodes_data()
    {
        QTest::addColumn<QString>("symbology");
        QTest::addColumn<QString>("text");
        QTest::addColumn<BarcodeFormat>("format");
        QTest::newRow("qr") << u"QRCode"_s << kQrText << BarcodeFormat::qr;
        QTest::newRow("qr-unicode") << u"QRCode"_s << u"Card fidelitate: ȘȚĂÎÂ șțăîâ"_s << BarcodeFormat::qr;
        QTest::newRow("aztec") << u"Aztec"_s << u"CARD-2024-000123"_s << BarcodeFormat::aztec;
        QTest::newRow("pdf417") << u"PDF417"_s << u"Member 42, Cluj-Napoca"_s << BarcodeFormat::pdf417;
        QTest::newRow("code128") << u"Code128"_s << u"TESSERA-42"_s << BarcodeFormat::code128;
        QTest::newRow("ean13") << u"EAN-13"_s << u"5901234123457"_s << BarcodeFormat::code128;
        QTest::newRow("code39") << u"Code39"_s << u"CARD19307246"_s << BarcodeFormat::code128;
        QTest::newRow("itf") << u"ITF"_s << u"12345678901231"_s << BarcodeFormat::code128;
        QTest::newRow("upca") << u"UPC-A"_s << u"036000291452"_s << BarcodeFormat::code128;
    }

    void testReadsDrawnBarcodes()
    {
        QFETCH(QString, symbology);
        QFETCH(QString, text);
        QFETCH(BarcodeFormat, format);
        const QImage image = drawBarcode(symbology, text);
        QCOMPARE(scanImage(image), std::optional<ScanResult>(ScanResult{text, format}));
        // The same picture as PNG file bytes, in colour.
        QCOMPARE(scanFileBytes(encoded(image.convertToFormat(QImage::Format_RGB32), "png")),
                 std::optional<ScanResult>(ScanResult{text, format}));
    }

    void testReadsTurnedAndFileFormats_data()
    {
        QTest::addColumn<int>("degrees");
        QTest::addColumn<QByteArray>("fileFormat");
        QTest::newRow("upright-jpeg") << 0 << QByteArray("jpeg");
        QTest::newRow("quarter-turn-webp") << 90 << QByteArray("webp");
        QTest::newRow("upside-down-bmp") << 180 << QByteArray("bmp");
        QTest::newRow("three-quarters-tiff") << 270 << QByteArray("tiff");
    }

    void testReadsTurnedAndFileFormats()
    {
        QFETCH(int, degrees);
        QFETCH(QByteArray, fileFormat);
        const QImage image = drawBarcode(u"Code128"_s, u"TESSERA-42"_s)
                                 .transformed(QTransform().rotate(degrees))
                                 .convertToFormat(QImage::Format_RGB32);
        const QByteArray bytes = encoded(image, fileFormat.constData());
        QVERIFY2(!bytes.isEmpty(), fileFormat.constData());
        QCOMPARE(scanFileBytes(bytes), std::optional<ScanResult>(ScanResult{u"TESSERA-42"_s, BarcodeFormat::code128}));
    }

    void testReadsAskewAndTightPictures_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<QString>("text");
        QTest::addColumn<BarcodeFormat>("format");
        // A tilted ITF is read in part along the rows that cross only part of it: a partial read of
        // one reader is never taken, the whole code is.
        QTest::newRow("itf-turned-minus-35")
            << turnedInScene(drawBarcode(u"ITF"_s, u"12345678901231"_s, 4), -35, {2000, 1500}) << u"12345678901231"_s
            << BarcodeFormat::code128;
        QTest::newRow("itf-turned-30") << turnedInScene(drawBarcode(u"ITF"_s, u"12345678901231"_s, 4), 30, {2000, 1500})
                                       << u"12345678901231"_s << BarcodeFormat::code128;
        // One pixel per module and no quiet zone: framed in white and enlarged before detection.
        QTest::newRow("datamatrix-tight-one-pixel") << cropped(drawBarcode(u"DataMatrix"_s, u"4595911536471"_s, 1), 1)
                                                    << u"4595911536471"_s << BarcodeFormat::code128;
        // A small code askew in a busy snapshot: read in the part of the picture crowded with edges,
        // turned upright and enlarged.
        QTest::newRow("datamatrix-small-in-snapshot")
            << smallInSnapshot(drawBarcode(u"DataMatrix"_s, u"Client 354431 Nivel Bronz"_s, 3), 33)
            << u"Client 354431 Nivel Bronz"_s << BarcodeFormat::code128;
    }

    void testReadsAskewAndTightPictures()
    {
        QFETCH(QImage, image);
        QFETCH(QString, text);
        QFETCH(BarcodeFormat, format);
        QCOMPARE(scanImage(image), std::optional<ScanResult>(ScanResult{text, format}));
    }

    void testFirstBarcodeOnly()
    {
        // The detector lists a matrix code before a linear one wherever they stand: its matrix
        // readers run before the linear reader. The first listed wins, the other is dropped.
        const QImage qr = drawBarcode(u"QRCode"_s, kQrText);
        const QImage linear = drawBarcode(u"Code128"_s, u"SECOND-CODE"_s);
        const std::optional<ScanResult> expected(ScanResult{kQrText, BarcodeFormat::qr});
        QCOMPARE(scanImage(sideBySide(linear, qr)), expected);
        QCOMPARE(scanImage(sideBySide(qr, linear)), expected);
    }

    void testNothingToRead_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QImage blank(640, 480, QImage::Format_RGB32);
        blank.fill(QColor(200, 180, 120));
        const QByteArray jpeg
            = encoded(drawBarcode(u"QRCode"_s, kQrText).convertToFormat(QImage::Format_RGB32), "jpeg");
        const QByteArray png = encoded(drawBarcode(u"QRCode"_s, kQrText), "png");
        QTest::newRow("no-barcode") << encoded(blank, "png");
        QTest::newRow("empty-file") << QByteArray();
        QTest::newRow("not-a-picture") << QByteArray("%PDF-1.7\nthis is not a picture at all\n");
        QTest::newRow("truncated-jpeg") << jpeg.left(jpeg.size() * 2 / 3);
        QTest::newRow("jpeg-without-end") << jpeg.left(jpeg.size() - 2);
        QTest::newRow("truncated-png") << png.left(png.size() / 2);
        // A header that claims a picture of 60000 x 60000 pixels: over Qt's allocation limit.
        QByteArray huge = encoded(blank, "bmp");
        const qint32 side = 60000;
        huge.replace(18, 4, reinterpret_cast<const char *>(&side), 4);
        huge.replace(22, 4, reinterpret_cast<const char *>(&side), 4);
        QTest::newRow("over-allocation-limit") << huge;
    }

    void testNothingToRead()
    {
        QFETCH(QByteArray, bytes);
        QCOMPARE(scanFileBytes(bytes), std::nullopt);
    }

    void testNullImageGivesNothing() { QCOMPARE(scanImage(QImage()), std::nullopt); }

    void testHelperFaultsGiveNothingAndNextScanWorks_data()
    {
        QTest::addColumn<QByteArray>("fault");
        QTest::addColumn<QString>("trace");
        QTest::newRow("abort") << QByteArray("abort") << u"^no result: decoderCrashed signal 6"_s;
        QTest::newRow("garbage-reply") << QByteArray("garbage") << u"^no result: decoderGarbled "_s;
        QTest::newRow("first-barcode-without-text")
            << QByteArray("empty-first") << u"^no result: the first barcode has no text$"_s;
    }

    void testHelperFaultsGiveNothingAndNextScanWorks()
    {
        QFETCH(QByteArray, fault);
        QFETCH(QString, trace);
        const QImage image = drawBarcode(u"QRCode"_s, kQrText);
        {
            TestFault active(fault.constData());
            // The fault leaves a trace in the scanner's category, on the thread that scans.
            QLoggingCategory::setFilterRules(u"tessera.scanner.debug=true"_s);
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression(trace));
            const auto result = BarcodeScanner::scanNow(image);
            QLoggingCategory::setFilterRules({});
            QCOMPARE(result, std::nullopt);
        }
        QCOMPARE(scanImage(image), std::optional<ScanResult>(ScanResult{kQrText, BarcodeFormat::qr}));
    }

    void testInstalledHelperHasNoFaultHook()
    {
        qputenv("TESSERA_DECODER", TESSERA_INSTALLED_DECODER_PATH);
        std::optional<ScanResult> result;
        {
            TestFault active("garbage");
            result = scanImage(drawBarcode(u"QRCode"_s, kQrText));
        }
        qputenv("TESSERA_DECODER", TESSERA_DECODER_PATH);
        QCOMPARE(result, std::optional<ScanResult>(ScanResult{kQrText, BarcodeFormat::qr}));
    }

    void testCrashInAPassIsRetriedWithoutIt()
    {
        // The helper aborts as soon as its first pass (ZXing on this small picture) starts; the
        // second run skips that pass and a later one (zbar) reads the code.
        TestFault active("abort-first-pass");
        QCOMPARE(scanImage(drawBarcode(u"QRCode"_s, kQrText)),
                 std::optional<ScanResult>(ScanResult{kQrText, BarcodeFormat::qr}));
    }

    void testHangIsKilledWhileTheCallerRuns()
    {
        const QImage image = drawBarcode(u"QRCode"_s, kQrText);
        {
            TestFault active("hang");
            // The awaiting thread keeps serving its events while the helper hangs.
            QTimer ticker;
            int ticks = 0;
            connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });
            ticker.start(50);
            QElapsedTimer clock;
            clock.start();
            QCOMPARE(scanImage(image), std::nullopt);
            QVERIFY(clock.elapsed() >= 3000);
            QVERIFY(clock.elapsed() < 15000);
            QVERIFY(ticks > 10);
        }
        QCOMPARE(scanImage(image), std::optional<ScanResult>(ScanResult{kQrText, BarcodeFormat::qr}));
    }

    void testResumesOnTheCallersThread()
    {
        QThread *resumedOn = nullptr;
        auto scanAndNote = [&]() -> QCoro::Task<> {
            co_await BarcodeScanner::scan(drawBarcode(u"QRCode"_s, kQrText));
            resumedOn = QThread::currentThread();
        };
        QCoro::waitFor(scanAndNote());
        QCOMPARE(resumedOn, QThread::currentThread());
    }

    void testMissingHelperGivesNothing()
    {
        qputenv("TESSERA_DECODER", "/nonexistent/tessera-decoder");
        const auto result = scanImage(drawBarcode(u"QRCode"_s, kQrText));
        qputenv("TESSERA_DECODER", TESSERA_DECODER_PATH);
        QCOMPARE(result, std::nullopt);
    }
};

QTEST_MAIN(TestBarcodeScanner)
#include "tst_barcodescanner.moc"
