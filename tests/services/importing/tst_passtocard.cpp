// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/errors/FailureText.h"
#include "services/importing/PassToCard.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace tessera;
using namespace Qt::StringLiterals;

// Checks how PassToCard turns the text of a pass.json into a CardStyle, which texts and colours it
// falls back to, and how it words a refusal. airlinePass() is the common starting point: a test
// changes some keys, jsonOf() writes the object as bytes, and mapped() or mappedWithCounts() runs
// the mapping and unwraps its result. Where a refusal is expected, PassToCard::card is called
// directly, because those helpers end the run on a Failure. BarcodeFormat is registered for use as
// a table column.
Q_DECLARE_METATYPE(BarcodeFormat)

namespace {

QJsonObject barcode(const QString &format, const QString &message)
{
    return {{u"format"_s, format}, {u"message"_s, message}, {u"messageEncoding"_s, u"iso-8859-1"_s}};
}

/// A boarding pass as airlines write them: colours in rgb(), localised texts, several barcodes.
QJsonObject airlinePass()
{
    // Values here touch rules of the mapping: outer spaces to trim, three ways to write a colour,
    // and a Code 39 entry that must be passed over. The tests below repeat what comes out of them,
    // so a change here has to be carried into their expected values.
    return {{u"formatVersion"_s, 1},
            {u"passTypeIdentifier"_s, u"pass.com.example.boarding"_s},
            {u"serialNumber"_s, u"RO123"_s},
            {u"teamIdentifier"_s, u"XYZ"_s},
            {u"organizationName"_s, u"  Aer Carpatic  "_s},
            {u"description"_s, u"Boarding pass"_s},
            {u"logoText"_s, u" Zbor RO 123 "_s},
            {u"backgroundColor"_s, u"rgb(0, 51, 102)"_s},
            {u"foregroundColor"_s, u"rgba(255,255,255,0.8)"_s},
            {u"labelColor"_s, u"#abc"_s},
            {u"barcodes"_s,
             QJsonArray{barcode(u"PKBarcodeFormatCode39"_s, u"ignored"_s),
                        barcode(u"PKBarcodeFormatPDF417"_s, u"M1POPESCU/ION  E1AB2C3 OTPLHRRO 0123"_s),
                        barcode(u"PKBarcodeFormatQR"_s, u"second"_s)}},
            {u"boardingPass"_s, QJsonObject{{u"transitType"_s, u"PKTransitTypeAir"_s}}}};
}

QByteArray jsonOf(const QJsonObject &pass)
{
    return QJsonDocument(pass).toJson();
}

PassToCard::Mapped mappedWithCounts(const QByteArray &json)
{
    auto result = PassToCard::card(json);
    // QVERIFY cannot be used in a helper that returns a value, so a refusal ends the run here;
    // past this check the variant holds a Mapped.
    if (auto *failure = std::get_if<Failure>(&result))
        qFatal("refused: %s", qPrintable(failureMessage(*failure)));
    return std::get<PassToCard::Mapped>(result);
}

CardStyle mapped(const QByteArray &json)
{
    return mappedWithCounts(json).card;
}

} // namespace

class TestPassToCard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsPassColours_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hex"); // empty: unreadable
        // Each component becomes two hex digits: 255 is FF, 128 is 80, 0 is 00.
        QTest::newRow("rgb") << u"rgb(255, 128, 0)"_s << u"#FF8000"_s;
        QTest::newRow("rgb-no-spaces") << u"rgb(1,2,3)"_s << u"#010203"_s;
        QTest::newRow("rgb-wide-spaces") << u" rgb ( 10 , 20 , 30 ) "_s << u"#0A141E"_s;
        QTest::newRow("rgba-alpha-dropped") << u"rgba(0, 0, 0, 0.5)"_s << u"#000000"_s;
        QTest::newRow("hex6-lower") << u"#1a2b3c"_s << u"#1A2B3C"_s;
        // Each short digit is doubled: f, 0, a become FF, 00, AA.
        QTest::newRow("hex3") << u"#f0a"_s << u"#FF00AA"_s;
        QTest::newRow("upper-case-function") << u"RGB(255,255,255)"_s << u"#FFFFFF"_s;
        // From here on the colour is unreadable as a whole: 256 is not cut down to 255.
        QTest::newRow("component-over-255") << u"rgb(256, 0, 0)"_s << QString();
        QTest::newRow("two-components") << u"rgb(1, 2)"_s << QString();
        // A fourth number is accepted under rgba but not under rgb.
        QTest::newRow("rgb-with-alpha") << u"rgb(1, 2, 3, 1)"_s << QString();
        QTest::newRow("hex-without-hash") << u"1a2b3c"_s << QString();
        QTest::newRow("hex4") << u"#1234"_s << QString();
        QTest::newRow("name") << u"red"_s << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void readsPassColours()
    {
        QFETCH(QString, text);
        QFETCH(QString, hex);
        QCOMPARE(PassToCard::colorHex(text).value_or(QString()), hex);
    }

    void mapsAnAirlinePass()
    {
        const CardStyle card = mapped(jsonOf(airlinePass()));
        QCOMPARE(card.title, u"Zbor RO 123"_s);
        QCOMPARE(card.organizationName, u"Aer Carpatic"_s);
        // The first barcode in a wallet format, its message exactly (spaces included).
        QCOMPARE(card.barcodeFormat, BarcodeFormat::pdf417);
        QCOMPARE(card.barcodeValue, u"M1POPESCU/ION  E1AB2C3 OTPLHRRO 0123"_s);
        QCOMPARE(card.backgroundColorHex, u"#003366"_s);
        // The pass states one background colour, so it fills both of the card's and the gradient
        // stays off.
        QCOMPARE(card.backgroundColorHex2, u"#003366"_s);
        QCOMPARE(card.useGradient, false);
        QCOMPARE(card.foregroundColorHex, u"#FFFFFF"_s);
        QCOMPARE(card.labelColorHex, u"#AABBCC"_s);
        QVERIFY(!card.logoImageData);
        QVERIFY(!card.id.isNull());
        QVERIFY(card.createdAt > 0);
    }

    void followsTheFallbacks_data()
    {
        QTest::addColumn<QJsonObject>("changes"); // null values remove the key
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("value");
        QTest::addColumn<BarcodeFormat>("format");

        // A JSON null marks a key for removal in the test below, so a row cannot put a real null
        // into the pass.
        const QJsonValue removed(QJsonValue::Null);
        const QString pdf = u"M1POPESCU/ION  E1AB2C3 OTPLHRRO 0123"_s;
        // Blank text counts as missing: the title goes from logoText to organizationName, and in
        // the next row on to description.
        QTest::newRow("blank-logo-text") << QJsonObject{{u"logoText"_s, u"   "_s}} << u"Aer Carpatic"_s << pdf
                                         << BarcodeFormat::pdf417;
        QTest::newRow("no-logo-text-no-organization")
            << QJsonObject{{u"logoText"_s, removed}, {u"organizationName"_s, u" "_s}} << u"Boarding pass"_s << pdf
            << BarcodeFormat::pdf417;
        // Unlike titles, a barcode message keeps its outer spaces; trimming would change what the
        // code says.
        QTest::newRow("only-older-barcode")
            << QJsonObject{{u"barcodes"_s, removed}, {u"barcode"_s, barcode(u"PKBarcodeFormatAztec"_s, u" 00 11 "_s)}}
            << u"Zbor RO 123"_s << u" 00 11 "_s << BarcodeFormat::aztec;
        // The list is present but its one entry has no wallet format, so the single older key is
        // used.
        QTest::newRow("no-wallet-format-in-list-uses-older")
            << QJsonObject{{u"barcodes"_s, QJsonArray{barcode(u"PKBarcodeFormatCode39"_s, u"x"_s)}},
                           {u"barcode"_s, barcode(u"PKBarcodeFormatCode128"_s, u"y"_s)}}
            << u"Zbor RO 123"_s << u"y"_s << BarcodeFormat::code128;
        // With no barcode the value is empty and the format is whatever a new CardStyle starts
        // with.
        QTest::newRow("no-barcode") << QJsonObject{{u"barcodes"_s, removed}} << u"Zbor RO 123"_s << QString()
                                    << CardStyle().barcodeFormat;
    }
    void followsTheFallbacks()
    {
        QFETCH(QJsonObject, changes);
        QFETCH(QString, title);
        QFETCH(QString, value);
        QFETCH(BarcodeFormat, format);
        QJsonObject pass = airlinePass();
        for (auto it = changes.begin(); it != changes.end(); ++it) {
            if (it.value().isNull())
                pass.remove(it.key());
            else
                pass.insert(it.key(), it.value());
        }
        const CardStyle card = mapped(jsonOf(pass));
        QCOMPARE(card.title, title);
        QCOMPARE(card.barcodeValue, value);
        QCOMPARE(card.barcodeFormat, format);
    }

    /// What shops send: no style key, a byte order mark, unreadable colours and nothing but pass.json.
    void isLenient()
    {
        QJsonObject pass = airlinePass();
        pass.remove(u"boardingPass"_s);
        pass[u"backgroundColor"_s] = u"blue"_s;
        pass.remove(u"labelColor"_s);
        pass[u"foregroundColor"_s] = 7;
        const CardStyle defaults;
        const CardStyle card = mapped("\xEF\xBB\xBF"_ba + jsonOf(pass));
        QCOMPARE(card.title, u"Zbor RO 123"_s);
        QCOMPARE(card.backgroundColorHex, defaults.backgroundColorHex);
        // The expected value is the first default colour, not the second: the second background
        // follows the first even when that is itself a fallback.
        QCOMPARE(card.backgroundColorHex2, defaults.backgroundColorHex);
        QCOMPARE(card.foregroundColorHex, defaults.foregroundColorHex);
        QCOMPARE(card.labelColorHex, defaults.labelColorHex);
    }

    /// A pass.json that cannot be read is refused in Romanian words: what is wrong, and where.
    void refusesWhatIsNoPass_data()
    {
        QTest::addColumn<QByteArray>("passJson");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty") << QByteArray() << u"pass.json este gol"_s;
        QTest::newRow("blank-after-byte-order-mark") << "\xEF\xBB\xBF \n"_ba << u"pass.json este gol"_s;
        const QString truncated = u"pass.json este trunchiat: se termină în mijlocul textului JSON"_s;
        QTest::newRow("truncated-in-object") << "{\"formatVersion\": 1"_ba << truncated;
        QTest::newRow("truncated-in-text") << "{\"logoText\": \"Libr"_ba << truncated;
        // The digits 12 form a whole number, but the object is still open at the end, so this too
        // is truncation.
        QTest::newRow("truncated-in-number") << "{\"formatVersion\": 12"_ba << truncated;
        // The text before the brackets is 6 bytes long, so offset 1030 is reached after 1024 of
        // the 2000 opening brackets.
        QTest::newRow("too-deeply-nested")
            << "{\"a\": "_ba + QByteArray(2000, '[') + QByteArray(2000, ']') + "}"_ba
            << u"pass.json nu este JSON valid: are prea multe niveluri de obiecte și liste unele în altele (la octetul 1030)"_s;
        // E3 opens a three-byte UTF-8 sequence but is followed by the letter r. It stands at
        // offset 18, counted from 0: 14 bytes up to and including the opening quote, then Libr.
        QTest::newRow("invalid-utf-8") << "{\"logoText\": \"Libr\xE3ria\"}"_ba
                                       << u"pass.json nu este JSON valid: textul nu este UTF-8 valid (la octetul 18)"_s;
        // ED A0 80 is D800 written in the manner of UTF-8, which UTF-8 forbids; offset 14 is that
        // of ED.
        QTest::newRow("surrogate-as-utf-8")
            << "{\"logoText\": \"\xED\xA0\x80\"}"_ba
            << u"pass.json nu este JSON valid: textul nu este UTF-8 valid (la octetul 14)"_s;
        QTest::newRow("text-after-the-object")
            << "{} {}"_ba << u"pass.json nu este JSON valid: după obiectul JSON mai urmează text (la octetul 3)"_s;
        // The offset is 6, just past the digit 1 that stands at offset 5 in place of the colon.
        QTest::newRow("missing-colon") << "{\"a\" 1}"_ba
                                       << u"pass.json nu este JSON valid: lipsește „:” după un nume (la octetul 6)"_s;
        QTest::newRow("array") << "[]"_ba << u"pass.json nu este un obiect JSON"_s;
    }
    void refusesWhatIsNoPass()
    {
        QFETCH(QByteArray, passJson);
        QFETCH(QString, reason);
        const auto result = PassToCard::card(passJson);
        QVERIFY(std::holds_alternative<Failure>(result));
        QCOMPARE(failureMessage(std::get<Failure>(result)), reason);
    }

    /// A lone surrogate (an escape of D800...DFFF without its pair) is no character: no file or
    /// barcode can hold it. The text is dropped as a missing key is, the next fallback taken, and the
    /// loss counted.
    void dropsTextsWithLoneSurrogates_data()
    {
        QTest::addColumn<QJsonObject>("changes"); // "LONE" and "LOW" become a high and a low surrogate
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("organization");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("dropped");
        const QString pdf = u"M1POPESCU/ION  E1AB2C3 OTPLHRRO 0123"_s;
        QTest::newRow("logo-text") << QJsonObject{{u"logoText"_s, u"Zbor LONE"_s}} << u"Aer Carpatic"_s
                                   << u"Aer Carpatic"_s << pdf << 1;
        // The organization has no fallback of its own and ends up empty; the title still has
        // logoText.
        QTest::newRow("organization") << QJsonObject{{u"organizationName"_s, u"LONE"_s}} << u"Zbor RO 123"_s
                                      << QString() << pdf << 1;
        QTest::newRow("both-then-description")
            << QJsonObject{{u"logoText"_s, u"LONE"_s}, {u"organizationName"_s, u"Aer LONE"_s}} << u"Boarding pass"_s
            << QString() << pdf << 2;
        QTest::newRow("first-barcode-next-taken") << QJsonObject{{u"barcodes"_s,
                                                                  QJsonArray{barcode(u"PKBarcodeFormatQR"_s, u"LONE"_s),
                                                                             barcode(u"PKBarcodeFormatQR"_s, u"2"_s)}}}
                                                  << u"Zbor RO 123"_s << u"Aer Carpatic"_s << u"2"_s << 1;
        // The same damaged message under both keys is one loss, hence 1 and not 2.
        QTest::newRow("barcode-in-both-keys-counted-once")
            << QJsonObject{{u"barcodes"_s, QJsonArray{barcode(u"PKBarcodeFormatQR"_s, u"LONE"_s)}},
                           {u"barcode"_s, barcode(u"PKBarcodeFormatQR"_s, u"LONE"_s)}}
            << u"Zbor RO 123"_s << u"Aer Carpatic"_s << QString() << 1;
        QTest::newRow("low-surrogate-alone")
            << QJsonObject{{u"logoText"_s, u"LOW"_s}} << u"Aer Carpatic"_s << u"Aer Carpatic"_s << pdf << 1;
    }
    void dropsTextsWithLoneSurrogates()
    {
        QFETCH(QJsonObject, changes);
        QFETCH(QString, title);
        QFETCH(QString, organization);
        QFETCH(QString, value);
        QFETCH(int, dropped);
        QJsonObject pass = airlinePass();
        for (auto it = changes.begin(); it != changes.end(); ++it)
            pass.insert(it.key(), it.value());
        // The escapes go into the finished bytes, since toJson would double a backslash placed in
        // the QString. The replacement hits each match in the whole text, so airlinePass() must
        // not contain either marker.
        const QByteArray json = jsonOf(pass).replace("LONE", "\\ud800").replace("LOW", "\\udc00");
        const auto [card, counts] = mappedWithCounts(json);
        QCOMPARE(card.title, title);
        QCOMPARE(card.organizationName, organization);
        QCOMPARE(card.barcodeValue, value);
        QCOMPARE(counts.droppedTexts, dropped);
    }

    /// A pair of surrogates is one character, kept.
    void keepsSurrogatePairs()
    {
        QJsonObject pass = airlinePass();
        pass[u"logoText"_s] = u"PAIR"_s;
        // D83D and DEA2 together are U+1F6A2: in hex, 3D × 400 + 2A2 + 10000.
        const auto [card, counts] = mappedWithCounts(jsonOf(pass).replace("PAIR", "Cafea \\ud83d\\udea2"));
        QCOMPARE(card.title, u"Cafea 🚢"_s);
        QCOMPARE(counts.droppedTexts, 0);
    }
};

// No window system is needed here, so the run gets a plain QCoreApplication. The moc file must be
// included because the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestPassToCard)
#include "tst_passtocard.moc"
