// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/delivery/QrMatrix.h"
#include "tests/fixtures/QrReading.h"

#include <QTest>

using namespace tessera;
using namespace Qt::StringLiterals;

class TestQrMatrix : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void drawsFourBlocksForTwoRows()
    {
        // 1 0 1 / 0 1 1 / 1 1 0, without a quiet zone: the third row's lower half is light.
        const QrMatrix matrix{3, {true, false, true, false, true, true, true, true, false}};
        QCOMPARE(halfBlockLines(matrix, 0), QStringList({u"▀▄█"_s, u"▀▀ "_s}));
    }

    void aLinkRoundTripsThroughTheTerminalLines_data()
    {
        QTest::addColumn<QString>("link");
        QTest::newRow("IPv4") << u"http://192.168.100.200:54321/aNIEEgnqZZfpWI6Xz3GU-Q/Libraria-Carturesti.pkpass"_s;
        QTest::newRow("IPv6, the longest name")
            << u"http://[fd12:3456:789a:1::2]:65535/aNIEEgnqZZfpWI6Xz3GU-Q/"_s + QString(40, u'x') + u".pkpass"_s;
    }
    void aLinkRoundTripsThroughTheTerminalLines()
    {
        QFETCH(QString, link);
        const auto matrix = encodeQr(link);
        QVERIFY(matrix);
        QCOMPARE(matrix->modules.size(), qsizetype(matrix->size) * matrix->size);

        const QStringList lines = halfBlockLines(*matrix);
        const int side = matrix->size + 8;
        QCOMPARE(lines.size(), (side + 1) / 2);
        const auto rows = readHalfBlocks(lines);
        QVERIFY(rows);
        QCOMPARE(int(rows->size()), lines.size() * 2);
        for (int y = 0; y < int(rows->size()); ++y) {
            QCOMPARE(int(rows->at(std::size_t(y)).size()), side);
            for (int x = 0; x < side; ++x) {
                const bool inCode = x >= 4 && y >= 4 && x < side - 4 && y < side - 4;
                const bool expected = inCode && matrix->dark(x - 4, y - 4);
                if (rows->at(std::size_t(y)).at(std::size_t(x)) != expected)
                    QFAIL(qPrintable(u"module %1,%2"_s.arg(x).arg(y)));
            }
        }
        QCOMPARE(decodeQr(*rows), link);
    }

    void refusesWhatAQrCodeCannotHold()
    {
        QVERIFY(!encodeQr(QString()));
        QVERIFY(!encodeQr(QString(8000, u'a')));
    }
};

QTEST_GUILESS_MAIN(TestQrMatrix)
#include "tst_qrmatrix.moc"
