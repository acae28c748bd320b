// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/scanner/decoder/DecoderProtocol.h"

#include <QTest>

using namespace tessera;

using namespace DecoderProtocol;

namespace {

// Checks the byte format of the decoder helper's request header and reply. Valid messages are
// encoded and decoded back, then damaged ones go to the same decoders, which must return an empty
// optional. A reply has a third outcome: one cut short still parses, with `complete` false and
// whatever arrived before the cut. Each `_data` slot fills the rows that Qt then runs the test
// slot of the same name on.
std::string headerBytes(std::uint32_t width, std::uint32_t height, std::uint32_t stride,
                        std::uint32_t format = luminance8)
{
    const auto bytes = encodeRequestHeader({width, height, stride, format});
    return {reinterpret_cast<const char *>(bytes.data()), bytes.size()};
}

} // namespace

class TestDecoderProtocol : public QObject
{
    Q_OBJECT

private slots:
    void testHeaderRoundTrip()
    {
        const std::string bytes = headerBytes(4000, 3000, 4000);
        QCOMPARE(bytes.size(), requestHeaderSize);
        QCOMPARE(bytes.substr(0, 4), std::string("TSQ1"));
        // 4000 is 0x0FA0, so the low byte A0 comes first. The length 4 is passed because the zero
        // bytes would otherwise end the literal early.
        QCOMPARE(bytes.substr(4, 4), std::string("\xA0\x0F\0\0", 4)); // little-endian width
        const auto header = decodeRequestHeader(bytes);
        QVERIFY(header);
        QCOMPARE(header->width, 4000u);
        QCOMPARE(header->height, 3000u);
        QCOMPARE(header->stride, 4000u);
        QCOMPARE(header->pixelBytes(), 12'000'000ull);
    }

    void testHeaderRejected_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        auto row = [](const char *name, const std::string &bytes) {
            QTest::newRow(name) << QByteArray(bytes.data(), qsizetype(bytes.size()));
        };
        row("short", headerBytes(10, 10, 10).substr(0, 19));
        row("bad-magic", "XSQ1" + headerBytes(10, 10, 10).substr(4));
        row("zero-width", headerBytes(0, 10, 10));
        row("zero-height", headerBytes(10, 0, 10));
        row("stride-below-width", headerBytes(10, 10, 9));
        row("unknown-format", headerBytes(10, 10, 10, 3));
        // 65535 x 65535 is 4,294,836,225, which still fits an unsigned 32-bit number, and the
        // stride equals the width. The refusal therefore has to come from a limit on size, not
        // from a wrapped product.
        row("too-many-pixels", headerBytes(65535, 65535, 65535));
    }

    void testHeaderRejected()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!decodeRequestHeader(std::string_view(bytes.constData(), std::size_t(bytes.size()))));
    }

    void testReplyRoundTripKeepsAnyBytes()
    {
        // 17 characters, then NUL, 0xFF, CR and LF make 21 bytes. Without the count the string
        // would stop at the NUL and the bytes that upset text or line framing would go untested.
        const std::string awkward("line one\nline two\0\xFF\r\n", 21);
        std::string reply;
        appendPass(reply, 0);
        appendPass(reply, 3);
        appendBarcode(reply, {"QRCode", awkward});
        appendBarcode(reply, {"EAN-13", "5901234123457"});
        appendEnd(reply);
        const auto parsed = parseReply(reply);
        QVERIFY(parsed);
        QVERIFY(parsed->complete);
        QCOMPARE(parsed->lastPass, std::optional<std::uint32_t>(3));
        QCOMPARE(parsed->barcodes.size(), 2u);
        QCOMPARE(parsed->barcodes[0].symbology, std::string("QRCode"));
        QCOMPARE(parsed->barcodes[0].text, awkward);
        QCOMPARE(parsed->barcodes[1].text, std::string("5901234123457"));
    }

    void testReplyCutShortIsIncomplete()
    {
        std::string reply;
        appendPass(reply, 2);
        appendBarcode(reply, {"Code128", "ABC"});
        appendEnd(reply);
        // Stops one byte short of the full reply, so every shorter prefix is tried, the empty one
        // included. None may count as malformed. The barcode may already be present when only the
        // end record is lacking.
        for (std::size_t cut = 0; cut < reply.size(); ++cut) {
            const auto parsed = parseReply(std::string_view(reply).substr(0, cut));
            QVERIFY2(parsed, std::to_string(cut).c_str());
            QVERIFY(!parsed->complete);
            QVERIFY(parsed->barcodes.size() <= 1);
        }
        // Cut inside the barcode: the pass that was running is known, so it can be skipped on a retry.
        const auto parsed = parseReply(std::string_view(reply).substr(0, 8));
        QCOMPARE(parsed->lastPass, std::optional<std::uint32_t>(2));
        QVERIFY(parsed->barcodes.empty());
    }

    void testReplyMalformed_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        std::string ended;
        appendEnd(ended);
        // A `B` followed by a length that reads 0x7FFFFFFF in little-endian order. No content
        // follows, yet this must not pass for a reply cut short: the length alone is over the
        // limit.
        std::string huge("B\xFF\xFF\xFF\x7F", 5);
        QTest::newRow("text") << QByteArray("not a reply\n");
        QTest::newRow("bytes-after-end") << QByteArray::fromStdString(ended + "E");
        QTest::newRow("field-over-limit") << QByteArray::fromStdString(huge);
    }

    void testReplyMalformed()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!parseReply(std::string_view(bytes.constData(), std::size_t(bytes.size()))));
    }
};

QTEST_GUILESS_MAIN(TestDecoderProtocol)
#include "tst_decoderprotocol.moc"
