// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// When a read of the decoder helper may end the search, and when it must wait for a second one.

#include "services/scanner/decoder/ReadAgreement_p.h"

#include <QTest>

using namespace tessera;

using Reader = ReadAgreement::Reader;
using Read = ReadAgreement::Read;

namespace {

// Checks which barcode reads `ReadAgreement` accepts at once and which it holds until another read
// confirms them. `offer` returns the accepted barcode or nullopt, and `waiting` tells whether a
// read is being held. One pair of slots offers two reads in a row, the other a single read. The
// defaults here describe a read from fresh pixels with no scan lines counted, so a row spells out
// just what differs.
Read read(const char *symbology, const char *text, Reader reader, bool samePixels = false, int scanlines = 0)
{
    return {{symbology, text}, reader, samePixels, scanlines};
}

} // namespace

// QTest needs this to keep a `Read` in a data column. It has to stand at global scope, ahead of
// the first `addColumn<Read>`.
Q_DECLARE_METATYPE(Read)

class TestReadAgreement : public QObject
{
    Q_OBJECT

private slots:
    void testSecondReadDecides_data()
    {
        QTest::addColumn<Read>("first");
        QTest::addColumn<Read>("second");
        QTest::addColumn<bool>("taken");
        const Reader zxing = Reader::zxing, zbar = Reader::zbar;
        QTest::newRow("upce-two-passes-one-reader")
            << read("UPC-E", "01264904", zbar) << read("UPC-E", "01264904", zbar) << true;
        QTest::newRow("ean8-other-reader")
            << read("EAN-8", "56827873", zxing) << read("EAN-8", "56827873", zbar) << true;
        QTest::newRow("upce-different-text")
            << read("UPC-E", "04904144", zxing) << read("UPC-E", "04963406", zxing) << false;
        // Equal digits are not enough: the symbology has to match as well.
        QTest::newRow("same-text-other-symbology")
            << read("UPC-E", "01234565", zxing) << read("EAN-8", "01234565", zxing) << false;
        // The same reader on the same pixels would only repeat its own mistake, so this read adds
        // no evidence. The next row changes nothing but the reader, and is taken.
        QTest::newRow("second-opinion-same-reader-same-pixels")
            << read("UPC-E", "04904144", zxing) << read("UPC-E", "04904144", zxing, true) << false;
        QTest::newRow("second-opinion-other-reader")
            << read("UPC-E", "04904144", zxing) << read("UPC-E", "04904144", zbar, true) << true;
        // ITF is held to a stricter rule than UPC-E: two reads by one reader from different pixels
        // settle a UPC-E above, but ITF needs the other reader, as in the last row.
        QTest::newRow("itf-one-reader-two-scales")
            << read("ITF", "78901231", zxing) << read("ITF", "78901231", zxing) << false;
        // The order matters here. A Code 39 read from zxing is taken even alone, so with the two
        // swapped the first offer would already return it and the test would fail.
        QTest::newRow("code39-zbar-then-zxing")
            << read("Code39", "CARD19307246", zbar) << read("Code39", "CARD19307246", zxing) << true;
        QTest::newRow("itf-other-reader")
            << read("ITF", "12345678901231", zxing) << read("ITF", "12345678901231", zbar) << true;
    }

    void testSecondReadDecides()
    {
        QFETCH(Read, first);
        QFETCH(Read, second);
        QFETCH(bool, taken);
        ReadAgreement agreement;
        // The first read of every row must be one that is held. A QR code or an EAN-13 would be
        // accepted here and fail the row before its second read is offered.
        QCOMPARE(agreement.offer(first), std::nullopt);
        QVERIFY(agreement.waiting());
        const auto result = agreement.offer(second);
        QCOMPARE(result.has_value(), taken);
        if (taken)
            QCOMPARE(result->text, second.barcode.text);
    }

    void testFirstReadDecides_data()
    {
        QTest::addColumn<Read>("only");
        QTest::addColumn<bool>("taken");
        QTest::newRow("qr") << read("QRCode", "https://fidelitate.example/c/1", Reader::zxing) << true;
        QTest::newRow("ean13") << read("EAN-13", "5901234123457", Reader::zbar) << true;
        QTest::newRow("code128") << read("Code128", "TESSERA-42", Reader::zxing) << true;
        QTest::newRow("itf-alone") << read("ITF", "1234567890", Reader::zxing) << false;
        // Many agreeing scan lines can stand in for a second read of ITF. The rows fix no exact
        // threshold: 229 lines are enough and 2 are not; for zbar's Code 39 below, 40 and 3.
        QTest::newRow("itf-many-scanlines") << read("ITF", "12345678901231", Reader::zbar, false, 229) << true;
        QTest::newRow("itf-few-scanlines") << read("ITF", "980762", Reader::zbar, false, 2) << false;
        // A UPC-E read inside a longer code is the same on every scan line: lines do not count.
        QTest::newRow("upce-many-scanlines") << read("UPC-E", "02212166", Reader::zbar, false, 50) << false;
        QTest::newRow("ean8-alone") << read("EAN-8", "56827873", Reader::zxing) << false;
        // ZXing's Code 39 reader checks the quiet zones; zbar's reads in part at times.
        QTest::newRow("code39-zxing") << read("Code39", "CARD19307246", Reader::zxing) << true;
        QTest::newRow("code39-zbar-few-scanlines") << read("Code39", "CARD193", Reader::zbar, false, 3) << false;
        QTest::newRow("code39-zbar-many-scanlines") << read("Code39", "CARD19307246", Reader::zbar, false, 40) << true;
    }

    void testFirstReadDecides()
    {
        QFETCH(Read, only);
        QFETCH(bool, taken);
        ReadAgreement agreement;
        QCOMPARE(agreement.offer(only).has_value(), taken);
        // An accepted read leaves nothing pending, and a refused one is kept for comparison, so
        // the two answers are always opposite.
        QCOMPARE(agreement.waiting(), !taken);
    }
};

QTEST_GUILESS_MAIN(TestReadAgreement)
#include "tst_readagreement.moc"
