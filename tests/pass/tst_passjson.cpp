// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pass/PassJson.h"
#include "pass/UiColorString_p.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTest>

using namespace tessera;

// Checks the JSON text generated for a card, and the color strings inside it. passObject generates
// and parses the text, and keys reduces an object to its set of names, so the main test can demand
// exact key sets at each level: an extra key fails just like a missing one. Its data rows pair
// card values with the expected organization, colors and barcode encoding. Other tests look at the
// raw bytes, call the color conversion directly or expect malformed settings to throw. The
// metatype declarations let BarcodeFormat and Color serve as test data columns, and must stand
// outside any namespace.
Q_DECLARE_METATYPE(BarcodeFormat)
Q_DECLARE_METATYPE(Color)

namespace {

const PassSettings settings{QStringLiteral("pass.ro.exemplu.carduri"), QStringLiteral("AB12CD34EF")};

// Ends the whole test program with qFatal when the text does not parse to an object. QVERIFY
// cannot be used here, since it expands to a plain return and this function has to return a value.
QJsonObject passObject(const CardStyle &card)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(pass::makePassJSON(card, settings), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        qFatal("pass.json is not a JSON object: %s", qPrintable(error.errorString()));
    return document.object();
}

QSet<QString> keys(const QJsonObject &object)
{
    // The named list gives begin and end the same container; two separate calls to object.keys()
    // would yield iterators into different temporaries.
    const QStringList list = object.keys();
    return QSet<QString>(list.begin(), list.end());
}

} // namespace

class TestPassJson : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The first eight columns are inputs and the last six expectations. Each row must stream its
    // values in exactly this order and with these types. The description has no column because it
    // is compared with the title itself.
    void describesTheCard_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("organization");
        QTest::addColumn<QString>("background");
        QTest::addColumn<QString>("background2");
        QTest::addColumn<QString>("foreground");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("barcodeValue");
        QTest::addColumn<BarcodeFormat>("format");
        QTest::addColumn<QString>("expectedOrganization");
        QTest::addColumn<QString>("expectedBackground");
        QTest::addColumn<QString>("expectedForeground");
        QTest::addColumn<QString>("expectedLabel");
        QTest::addColumn<QString>("expectedFormat");
        QTest::addColumn<QString>("expectedEncoding");

        const QString white = QStringLiteral("#FFFFFF");
        // An empty organization falls back to the title. Hex pairs become decimal, so 1C 1C 1E
        // gives 28, 28, 30 and B0 B0 B5 gives 176, 176, 181. The empty barcode value still
        // produces a barcode entry, marked iso-8859-1.
        QTest::newRow("defaults") << QStringLiteral("Card nou") << QString() << QStringLiteral("#1C1C1E")
                                  << QStringLiteral("#3A3A3C") << white << QStringLiteral("#B0B0B5") << QString()
                                  << BarcodeFormat::code128 << QStringLiteral("Card nou")
                                  << QStringLiteral("rgb(28, 28, 30)") << QStringLiteral("rgb(255, 255, 255)")
                                  << QStringLiteral("rgb(176, 176, 181)") << QStringLiteral("PKBarcodeFormatCode128")
                                  << QStringLiteral("iso-8859-1");
        // A non-empty organization wins over the title, and hex colors are accepted without the
        // leading #.
        QTest::newRow("organization-kept")
            << QStringLiteral("Carrefour") << QStringLiteral("Carrefour România") << QStringLiteral("FF8000")
            << QStringLiteral("#000000") << QStringLiteral("000000") << QStringLiteral("#FFFFFF")
            << QStringLiteral("2900000012345") << BarcodeFormat::qr << QStringLiteral("Carrefour România")
            << QStringLiteral("rgb(255, 128, 0)") << QStringLiteral("rgb(0, 0, 0)")
            << QStringLiteral("rgb(255, 255, 255)") << QStringLiteral("PKBarcodeFormatQR")
            << QStringLiteral("iso-8859-1");
        // The fallback tests for emptiness without trimming: a single space counts as an
        // organization and is kept.
        QTest::newRow("single-space-organization")
            << QStringLiteral("Titlu") << QStringLiteral(" ") << QStringLiteral("#102030") << QStringLiteral("#FFFFFF")
            << white << white << QStringLiteral("ABC") << BarcodeFormat::pdf417 << QStringLiteral(" ")
            << QStringLiteral("rgb(16, 32, 48)") << QStringLiteral("rgb(255, 255, 255)")
            << QStringLiteral("rgb(255, 255, 255)") << QStringLiteral("PKBarcodeFormatPDF417")
            << QStringLiteral("iso-8859-1");
        // With both names empty the organization stays an empty string. "verde" is not a hex color
        // and comes out as black.
        QTest::newRow("empty-title-and-organization")
            << QString() << QString() << QStringLiteral("verde") << QStringLiteral("#FFFFFF") << white << white
            << QStringLiteral("x") << BarcodeFormat::aztec << QString() << QStringLiteral("rgb(0, 0, 0)")
            << QStringLiteral("rgb(255, 255, 255)") << QStringLiteral("rgb(255, 255, 255)")
            << QStringLiteral("PKBarcodeFormatAztec") << QStringLiteral("iso-8859-1");
        // Both accented letters fit in Latin-1; ÿ is U+00FF, the last code point that does, so
        // this row sits on the boundary.
        QTest::newRow("latin1-accents-stay-iso")
            << QStringLiteral("Café") << QString() << QStringLiteral("#FFFFFF") << QStringLiteral("#000000") << white
            << white << QStringLiteral("Café ÿ 42") << BarcodeFormat::qr << QStringLiteral("Café")
            << QStringLiteral("rgb(255, 255, 255)") << QStringLiteral("rgb(255, 255, 255)")
            << QStringLiteral("rgb(255, 255, 255)") << QStringLiteral("PKBarcodeFormatQR")
            << QStringLiteral("iso-8859-1");
        // Ș (U+0218), ț (U+021B) and Ă (U+0102) lie above U+00FF, which switches the message
        // encoding to utf-8.
        QTest::newRow("romanian-diacritics-are-utf8")
            << QStringLiteral("Librărie") << QString() << QStringLiteral("#FFFFFF") << QStringLiteral("#000000")
            << white << white << QStringLiteral("ȘțĂ-001") << BarcodeFormat::qr << QStringLiteral("Librărie")
            << QStringLiteral("rgb(255, 255, 255)") << QStringLiteral("rgb(255, 255, 255)")
            << QStringLiteral("rgb(255, 255, 255)") << QStringLiteral("PKBarcodeFormatQR") << QStringLiteral("utf-8");
        // The last character lies beyond U+FFFF, so QString stores it as a surrogate pair; the
        // message must still come back unchanged.
        QTest::newRow("emoji-is-utf8") << QStringLiteral("Cafea") << QString() << QStringLiteral("#FFFFFF")
                                       << QStringLiteral("#000000") << white << white << QStringLiteral("cafea ☕ 🎉")
                                       << BarcodeFormat::aztec << QStringLiteral("Cafea")
                                       << QStringLiteral("rgb(255, 255, 255)") << QStringLiteral("rgb(255, 255, 255)")
                                       << QStringLiteral("rgb(255, 255, 255)") << QStringLiteral("PKBarcodeFormatAztec")
                                       << QStringLiteral("utf-8");
    }

    void describesTheCard()
    {
        QFETCH(QString, title);
        QFETCH(QString, organization);
        QFETCH(QString, background);
        QFETCH(QString, background2);
        QFETCH(QString, foreground);
        QFETCH(QString, label);
        QFETCH(QString, barcodeValue);
        QFETCH(BarcodeFormat, format);

        CardStyle card;
        // Given in lowercase with braces, while the serial number is expected in uppercase without
        // them.
        card.id = QUuid(QStringLiteral("{0f8fad5b-d9cb-469f-a165-70867728950e}"));
        card.title = title;
        card.organizationName = organization;
        card.backgroundColorHex = background;
        card.backgroundColorHex2 = background2;
        // The gradient is on and a second color is set, yet the exact key set below has room for
        // only one background color, so neither may leak into the JSON.
        card.useGradient = true;
        card.foregroundColorHex = foreground;
        card.labelColorHex = label;
        card.barcodeValue = barcodeValue;
        card.barcodeFormat = format;
        // These bytes are no image; the JSON must be produced regardless and gain no key for the
        // logo.
        card.logoImageData = QByteArray("not a picture");

        const QJsonObject pass = passObject(card);
        QCOMPARE(
            keys(pass),
            (QSet<QString>{QStringLiteral("formatVersion"), QStringLiteral("passTypeIdentifier"),
                           QStringLiteral("teamIdentifier"), QStringLiteral("serialNumber"),
                           QStringLiteral("organizationName"), QStringLiteral("description"),
                           QStringLiteral("backgroundColor"), QStringLiteral("foregroundColor"),
                           QStringLiteral("labelColor"), QStringLiteral("barcodes"), QStringLiteral("storeCard")}));
        QVERIFY(pass.value(u"formatVersion").isDouble());
        QCOMPARE(pass.value(u"formatVersion").toDouble(), 1.0);
        QCOMPARE(pass.value(u"passTypeIdentifier").toString(), settings.passTypeIdentifier);
        QCOMPARE(pass.value(u"teamIdentifier").toString(), settings.teamIdentifier);
        QCOMPARE(pass.value(u"serialNumber").toString(), QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E"));
        QTEST(pass.value(u"organizationName").toString(), "expectedOrganization");
        // toString() returns an empty string for a value that is not a string. Without this check,
        // a null description would pass in the row with an empty title.
        QVERIFY(pass.value(u"description").isString());
        QCOMPARE(pass.value(u"description").toString(), title);
        QTEST(pass.value(u"backgroundColor").toString(), "expectedBackground");
        QTEST(pass.value(u"foregroundColor").toString(), "expectedForeground");
        QTEST(pass.value(u"labelColor").toString(), "expectedLabel");

        const QJsonArray barcodes = pass.value(u"barcodes").toArray();
        // Also guards first(), which must not be called on an empty array.
        QCOMPARE(barcodes.size(), 1);
        const QJsonObject barcode = barcodes.first().toObject();
        QCOMPARE(
            keys(barcode),
            (QSet<QString>{QStringLiteral("format"), QStringLiteral("message"), QStringLiteral("messageEncoding")}));
        QTEST(barcode.value(u"format").toString(), "expectedFormat");
        // The "defaults" row has an empty barcode value, so a message of the wrong type would
        // otherwise compare equal.
        QVERIFY(barcode.value(u"message").isString());
        QCOMPARE(barcode.value(u"message").toString(), barcodeValue);
        QTEST(barcode.value(u"messageEncoding").toString(), "expectedEncoding");

        const QJsonObject storeCard = pass.value(u"storeCard").toObject();
        QCOMPARE(keys(storeCard),
                 (QSet<QString>{QStringLiteral("headerFields"), QStringLiteral("primaryFields"),
                                QStringLiteral("secondaryFields"), QStringLiteral("auxiliaryFields"),
                                QStringLiteral("backFields")}));
        for (const QString &group : {QStringLiteral("headerFields"), QStringLiteral("primaryFields"),
                                     QStringLiteral("secondaryFields"), QStringLiteral("auxiliaryFields")}) {
            // toArray() turns anything else into an empty array, so the emptiness check alone
            // would accept a null or a string.
            QVERIFY2(storeCard.value(group).isArray(), qPrintable(group));
            QVERIFY2(storeCard.value(group).toArray().isEmpty(), qPrintable(group));
        }
        // The back of the pass repeats the barcode value as text, in a single field.
        const QJsonArray backFields = storeCard.value(u"backFields").toArray();
        QCOMPARE(backFields.size(), 1);
        const QJsonObject field = backFields.first().toObject();
        QCOMPARE(keys(field), (QSet<QString>{QStringLiteral("key"), QStringLiteral("label"), QStringLiteral("value")}));
        QCOMPARE(field.value(u"key").toString(), QStringLiteral("code"));
        QCOMPARE(field.value(u"label").toString(), QStringLiteral("Cod"));
        QVERIFY(field.value(u"value").isString());
        QCOMPARE(field.value(u"value").toString(), barcodeValue);
    }

    void isPrettyPrintedUtf8()
    {
        CardStyle card;
        card.title = QStringLiteral("Librăria Șt. Ion");
        const QByteArray bytes = pass::makePassJSON(card, settings);
        // A line break and four spaces before a top-level key show the indented form; compact
        // output has neither.
        QVERIFY(bytes.contains("\n    \"barcodes\""));
        QVERIFY(bytes.contains(QStringLiteral("Librăria Șt. Ion").toUtf8()));
        // Generating twice from the same card must give identical bytes.
        QCOMPARE(pass::makePassJSON(card, settings), bytes);
    }

    void colorStrings_data()
    {
        QTest::addColumn<Color>("color");
        QTest::addColumn<QString>("expected");
        QTest::newRow("orange") << Color::fromHex(u"#FF8000") << QStringLiteral("rgb(255, 128, 0)");
        QTest::newRow("black") << Color::fromHex(u"000000") << QStringLiteral("rgb(0, 0, 0)");
        QTest::newRow("white") << Color::fromHex(u"FFFFFF") << QStringLiteral("rgb(255, 255, 255)");
        QTest::newRow("single-digits") << Color::fromHex(u"#010203") << QStringLiteral("rgb(1, 2, 3)");
        // 0.5 x 255 is 127.5, which is cut to 127; rounding would give 128.
        QTest::newRow("half-truncates") << Color{0.5, 0.5, 0.5, 1} << QStringLiteral("rgb(127, 127, 127)");
        // 1.5 is limited to 1 and gives 255, -0.2 becomes 0, and NaN, which fails every ordered
        // comparison, must also end as 0.
        QTest::newRow("out-of-range-clamped") << Color{1.5, -0.2, qQNaN(), 1} << QStringLiteral("rgb(255, 0, 0)");
    }

    void colorStrings()
    {
        QFETCH(Color, color);
        QTEST(pass::uiColorString(color), "expected");
    }

    // Because the conversion truncates, a fraction landing just below its byte would print one too
    // low; hence the run over all 256 values. The channels differ so that a swap shows up: byte 10
    // gives #0AF505 and must return rgb(10, 245, 5).
    void everyByteRoundTrips()
    {
        for (int byte = 0; byte < 256; ++byte) {
            const QString hex = QString::asprintf("#%02X%02X%02X", byte, 255 - byte, byte / 2);
            QCOMPARE(pass::uiColorString(Color::fromHex(hex)),
                     QStringLiteral("rgb(%1, %2, %3)").arg(byte).arg(255 - byte).arg(byte / 2));
        }
    }

    void refusesMalformedSettings()
    {
        // Each case pairs one malformed value with one that the other tests use successfully, so
        // neither rejection can hide the other. The second differs from the accepted team
        // identifier only in letter case.
        const CardStyle card;
        QVERIFY_THROWS_EXCEPTION(
            PassSettingsError,
            (void)pass::makePassJSON(card, {QStringLiteral("com.exemplu"), QStringLiteral("AB12CD34EF")}));
        QVERIFY_THROWS_EXCEPTION(
            PassSettingsError,
            (void)pass::makePassJSON(card, {settings.passTypeIdentifier, QStringLiteral("ab12cd34ef")}));
    }
};

QTEST_GUILESS_MAIN(TestPassJson)
#include "tst_passjson.moc"
