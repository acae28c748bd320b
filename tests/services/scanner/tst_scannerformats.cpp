// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/scanner/ScannerFormats.h"

#include <QTest>

using namespace tessera;

using namespace Qt::StringLiterals;

// Checks how a symbology name reported by the reader becomes the format a card is stored with.
// Each row of the table pairs a name with its expected format, and the test slot passes the name
// through `mapFormat`. Three names lead to formats of their own, and all the others in the table
// lead to Code 128.
class TestScannerFormats : public QObject
{
    Q_OBJECT

private slots:
    void testMapFormat_data()
    {
        QTest::addColumn<QString>("symbology");
        QTest::addColumn<BarcodeFormat>("expected");
        // The four card formats keep their own symbology.
        QTest::newRow("qr") << u"QRCode"_s << BarcodeFormat::qr;
        QTest::newRow("aztec") << u"Aztec"_s << BarcodeFormat::aztec;
        QTest::newRow("pdf417") << u"PDF417"_s << BarcodeFormat::pdf417;
        QTest::newRow("code128") << u"Code128"_s << BarcodeFormat::code128;
        // Every linear symbology becomes Code 128.
        QTest::newRow("code39") << u"Code39"_s << BarcodeFormat::code128;
        QTest::newRow("code93") << u"Code93"_s << BarcodeFormat::code128;
        QTest::newRow("ean8") << u"EAN-8"_s << BarcodeFormat::code128;
        QTest::newRow("ean13") << u"EAN-13"_s << BarcodeFormat::code128;
        QTest::newRow("upce") << u"UPC-E"_s << BarcodeFormat::code128;
        QTest::newRow("upca") << u"UPC-A"_s << BarcodeFormat::code128;
        QTest::newRow("itf") << u"ITF"_s << BarcodeFormat::code128;
        QTest::newRow("codabar") << u"Codabar"_s << BarcodeFormat::code128;
        QTest::newRow("databar") << u"DataBar"_s << BarcodeFormat::code128;
        // Any other name, matrix codes with no card format included.
        QTest::newRow("datamatrix") << u"DataMatrix"_s << BarcodeFormat::code128;
        QTest::newRow("microqr") << u"MicroQRCode"_s << BarcodeFormat::code128;
        QTest::newRow("maxicode") << u"MaxiCode"_s << BarcodeFormat::code128;
        // A null string has to take the fallback too, so a caller needs no check for a missing
        // name.
        QTest::newRow("empty") << QString() << BarcodeFormat::code128;
        // Names are compared exactly.
        QTest::newRow("lower-case-qr") << u"qrcode"_s << BarcodeFormat::code128;
        // The name is not trimmed: one trailing space is enough to turn `qr` into the fallback.
        // The hyphen in the next row does the same to `pdf417`.
        QTest::newRow("qr-with-space") << u"QRCode "_s << BarcodeFormat::code128;
        QTest::newRow("pdf-417-spelled") << u"PDF-417"_s << BarcodeFormat::code128;
    }

    // Linear and unknown names share one answer, so a row expecting `code128` does not show
    // whether the name was recognised.
    void testMapFormat()
    {
        QFETCH(QString, symbology);
        QFETCH(BarcodeFormat, expected);
        QCOMPARE(BarcodeScanner::mapFormat(symbology), expected);
    }
};

QTEST_GUILESS_MAIN(TestScannerFormats)
#include "tst_scannerformats.moc"
