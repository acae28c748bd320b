// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/Color.h"

#include <QTest>

using namespace tessera;

// Feeds hex texts to `Color::fromHex` and channel values to `toHex`, and compares the results with
// worked-out ones. Qt Test pairs a test with its `_data` method and runs it once per row, fetching
// columns by name, so names and types must agree on both sides. Parsing takes the hex digits it
// finds instead of reporting an error, so odd texts have an expected colour too. A last test joins
// both directions over all 256 levels of each channel.
class TestColor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsHexText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("red");
        QTest::addColumn<int>("green");
        QTest::addColumn<int>("blue");
        QTest::newRow("canonical") << QStringLiteral("#1C1C1E") << 28 << 28 << 30;
        QTest::newRow("lower-case-no-hash") << QStringLiteral("1c1c1e") << 28 << 28 << 30;
        QTest::newRow("surrounding-white-space") << QStringLiteral(" #FFFFFF\n") << 255 << 255 << 255;
        QTest::newRow("double-hash") << QStringLiteral("##1C1C1E") << 28 << 28 << 30;
        // Hashes are dropped wherever they stand, so the digits on both sides join into 1C1C1E.
        QTest::newRow("hash-inside") << QStringLiteral("1C#1C1E") << 28 << 28 << 30;
        QTest::newRow("0x-prefix") << QStringLiteral("0x1C1C1E") << 28 << 28 << 30;
        QTest::newRow("0X-prefix") << QStringLiteral("0X1C1C1E") << 28 << 28 << 30;
        // The digits form one number, 0x000FFF, whose low three bytes are 0, 15 and 255. CSS
        // shorthand would give white instead.
        QTest::newRow("three-digits-no-shorthand") << QStringLiteral("#FFF") << 0 << 15 << 255;
        QTest::newRow("two-digits") << QStringLiteral("#12") << 0 << 0 << 18;
        // Only 1C is read before the space, and a short number fills the low byte first: blue is
        // 28.
        QTest::newRow("space-ends-number") << QStringLiteral("#1C 1C1E") << 0 << 0 << 28;
        QTest::newRow("top-byte-dropped") << QStringLiteral("#80FF0000") << 255 << 0 << 0;
        QTest::newRow("low-three-bytes") << QStringLiteral("#FF000080") << 0 << 0 << 128;
        QTest::newRow("empty") << QString() << 0 << 0 << 0;
        QTest::newRow("lone-hash") << QStringLiteral("#") << 0 << 0 << 0;
        // Seventeen hex digits need 68 bits. Saturating sets all bits and gives white; wrapping
        // round would leave the bytes 23, 45 and 67, that is 35, 69 and 103.
        QTest::newRow("seventeen-digits-saturate") << QStringLiteral("12345678901234567") << 255 << 255 << 255;
        QTest::newRow("twenty-digits-saturate") << QStringLiteral("#FFFFFFFFFFFFFFFFFFFF") << 255 << 255 << 255;
        QTest::newRow("sixteen-digits-fit") << QStringLiteral("0000000000ABCDEF") << 0xAB << 0xCD << 0xEF;
        QTest::newRow("word-red") << QStringLiteral("red") << 0 << 0 << 0;
        // b, e and d are all hex digits, so the word reads as 0x000BED: 0, 11, 237. The word "red"
        // stops at its first letter and gives 0.
        QTest::newRow("word-bed") << QStringLiteral("bed") << 0 << 11 << 237;
        QTest::newRow("default-background") << QStringLiteral("#1C1C1E") << 28 << 28 << 30;
        QTest::newRow("default-background2") << QStringLiteral("#3A3A3C") << 58 << 58 << 60;
        QTest::newRow("default-foreground") << QStringLiteral("#FFFFFF") << 255 << 255 << 255;
        QTest::newRow("default-label") << QStringLiteral("#B0B0B5") << 176 << 176 << 181;
        QTest::newRow("tab-and-nbsp-trimmed") << QStringLiteral("\t\u00A0#0A0B0C\u2028") << 10 << 11 << 12;
        QTest::newRow("0x-without-digits") << QStringLiteral("0xZZ") << 0 << 0 << 0;
    }

    void readsHexText()
    {
        QFETCH(QString, text);
        QFETCH(int, red);
        QFETCH(int, green);
        QFETCH(int, blue);
        const Color color = Color::fromHex(text);
        QCOMPARE(color.red, red / 255.0);
        QCOMPARE(color.green, green / 255.0);
        QCOMPARE(color.blue, blue / 255.0);
        // Eight digits carry no opacity: the 80 in "#80FF0000" is dropped and alpha stays 1.
        QCOMPARE(color.alpha, 1.0);
    }

    void writesHexText_data()
    {
        QTest::addColumn<double>("red");
        QTest::addColumn<double>("green");
        QTest::addColumn<double>("blue");
        QTest::addColumn<QString>("hex");
        QTest::newRow("white") << 1.0 << 1.0 << 1.0 << QStringLiteral("#FFFFFF");
        // 0.5 times 255 is 127.5, cut down to 127, which is 7F; rounding would give 80.
        QTest::newRow("half-truncates") << 0.5 << 0.5 << 0.5 << QStringLiteral("#7F7F7F");
        QTest::newRow("default-background") << 28 / 255.0 << 28 / 255.0 << 30 / 255.0 << QStringLiteral("#1C1C1E");
        QTest::newRow("wide-gamut-clamped") << 1.2 << -0.3 << 0.5 << QStringLiteral("#FF007F");
        // Infinity becomes 0; it is not clamped to FF as 1.2 is in the row above.
        QTest::newRow("not-finite-is-zero") << qQNaN() << qInf() << 1.0 << QStringLiteral("#0000FF");
    }

    void writesHexText()
    {
        QFETCH(double, red);
        QFETCH(double, green);
        QFETCH(double, blue);
        QFETCH(QString, hex);
        // The alpha of 0.25 must leave no trace in the text. The extra parentheses keep the commas
        // in the braces from splitting the macro's arguments.
        QCOMPARE((Color{red, green, blue, 0.25}.toHex()), hex);
    }

    void everyLevelRoundTrips()
    {
        for (int level = 0; level < 256; ++level) {
            // Padding to two digits keeps low levels in their own byte: 10 becomes "0a", not "a".
            const QString digits = QStringLiteral("%1").arg(level, 2, 16, QLatin1Char('0'));
            const QStringList texts{u'#' + digits + QStringLiteral("0000"),
                                    QStringLiteral("#00") + digits + QStringLiteral("00"),
                                    QStringLiteral("#0000") + digits};
            for (const QString &text : texts) {
                QCOMPARE(Color::fromHex(text).toHex(), text.toUpper());
                QCOMPARE(Color::fromHex(text.toLower()).toHex(), text.toUpper());
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestColor)
#include "tst_color.moc"
