#include "services/importing/PassToCard.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace tessera;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(BarcodeFormat)

namespace {

QJsonObject barcode(const QString &format, const QString &message)
{
    return {{u"format"_s, format}, {u"message"_s, message}, {u"messageEncoding"_s, u"iso-8859-1"_s}};
}

/// A boarding pass as airlines write them: colours in rgb(), localised texts, several barcodes.
QJsonObject airlinePass()
{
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

QMap<QString, QByteArray> filesOf(const QJsonObject &pass)
{
    return {{u"pass.json"_s, QJsonDocument(pass).toJson()}};
}

CardStyle mapped(const QMap<QString, QByteArray> &files)
{
    auto result = PassToCard::card(files);
    if (auto *message = std::get_if<QString>(&result))
        qFatal("refused: %s", qPrintable(*message));
    return std::get<CardStyle>(result);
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
        QTest::newRow("rgb") << u"rgb(255, 128, 0)"_s << u"#FF8000"_s;
        QTest::newRow("rgb-no-spaces") << u"rgb(1,2,3)"_s << u"#010203"_s;
        QTest::newRow("rgb-wide-spaces") << u" rgb ( 10 , 20 , 30 ) "_s << u"#0A141E"_s;
        QTest::newRow("rgba-alpha-dropped") << u"rgba(0, 0, 0, 0.5)"_s << u"#000000"_s;
        QTest::newRow("hex6-lower") << u"#1a2b3c"_s << u"#1A2B3C"_s;
        QTest::newRow("hex3") << u"#f0a"_s << u"#FF00AA"_s;
        QTest::newRow("upper-case-function") << u"RGB(255,255,255)"_s << u"#FFFFFF"_s;
        QTest::newRow("component-over-255") << u"rgb(256, 0, 0)"_s << QString();
        QTest::newRow("two-components") << u"rgb(1, 2)"_s << QString();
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
        QMap<QString, QByteArray> files = filesOf(airlinePass());
        files.insert(u"logo.png"_s, "one"_ba);
        files.insert(u"logo@2x.png"_s, "two"_ba);
        files.insert(u"de.lproj/logo@3x.png"_s, "localised"_ba);
        const CardStyle card = mapped(files);
        QCOMPARE(card.title, u"Zbor RO 123"_s);
        QCOMPARE(card.organizationName, u"Aer Carpatic"_s);
        // The first barcode in a wallet format, its message exactly (spaces included).
        QCOMPARE(card.barcodeFormat, BarcodeFormat::pdf417);
        QCOMPARE(card.barcodeValue, u"M1POPESCU/ION  E1AB2C3 OTPLHRRO 0123"_s);
        QCOMPARE(card.backgroundColorHex, u"#003366"_s);
        QCOMPARE(card.backgroundColorHex2, u"#003366"_s);
        QCOMPARE(card.useGradient, false);
        QCOMPARE(card.foregroundColorHex, u"#FFFFFF"_s);
        QCOMPARE(card.labelColorHex, u"#AABBCC"_s);
        // logo@3x.png only counts at the top of the archive.
        QCOMPARE(card.logoImageData, std::optional<QByteArray>("two"_ba));
        QVERIFY(!card.id.isNull());
        QVERIFY(card.createdAt > 0);
    }

    void followsTheFallbacks_data()
    {
        QTest::addColumn<QJsonObject>("changes"); // null values remove the key
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("value");
        QTest::addColumn<BarcodeFormat>("format");

        const QJsonValue removed(QJsonValue::Null);
        const QString pdf = u"M1POPESCU/ION  E1AB2C3 OTPLHRRO 0123"_s;
        QTest::newRow("blank-logo-text") << QJsonObject{{u"logoText"_s, u"   "_s}} << u"Aer Carpatic"_s << pdf
                                         << BarcodeFormat::pdf417;
        QTest::newRow("no-logo-text-no-organization")
            << QJsonObject{{u"logoText"_s, removed}, {u"organizationName"_s, u" "_s}} << u"Boarding pass"_s << pdf
            << BarcodeFormat::pdf417;
        QTest::newRow("only-older-barcode")
            << QJsonObject{{u"barcodes"_s, removed}, {u"barcode"_s, barcode(u"PKBarcodeFormatAztec"_s, u" 00 11 "_s)}}
            << u"Zbor RO 123"_s << u" 00 11 "_s << BarcodeFormat::aztec;
        QTest::newRow("no-wallet-format-in-list-uses-older")
            << QJsonObject{{u"barcodes"_s, QJsonArray{barcode(u"PKBarcodeFormatCode39"_s, u"x"_s)}},
                           {u"barcode"_s, barcode(u"PKBarcodeFormatCode128"_s, u"y"_s)}}
            << u"Zbor RO 123"_s << u"y"_s << BarcodeFormat::code128;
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
        const CardStyle card = mapped(filesOf(pass));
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
        const CardStyle card = mapped({{u"pass.json"_s, "\xEF\xBB\xBF"_ba + QJsonDocument(pass).toJson()}});
        QCOMPARE(card.title, u"Zbor RO 123"_s);
        QCOMPARE(card.backgroundColorHex, defaults.backgroundColorHex);
        QCOMPARE(card.backgroundColorHex2, defaults.backgroundColorHex);
        QCOMPARE(card.foregroundColorHex, defaults.foregroundColorHex);
        QCOMPARE(card.labelColorHex, defaults.labelColorHex);
        QVERIFY(!card.logoImageData);
    }

    void refusesWhatIsNoPass_data()
    {
        QTest::addColumn<QByteArray>("passJson"); // empty: no pass.json at all
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("not-json") << "{\"formatVersion\": 1"_ba;
        QTest::newRow("array") << "[]"_ba;
    }
    void refusesWhatIsNoPass()
    {
        QFETCH(QByteArray, passJson);
        QMap<QString, QByteArray> files{{u"logo.png"_s, "x"_ba}};
        if (!passJson.isEmpty())
            files.insert(u"pass.json"_s, passJson);
        QVERIFY(std::holds_alternative<QString>(PassToCard::card(files)));
    }
};

QTEST_GUILESS_MAIN(TestPassToCard)
#include "tst_passtocard.moc"
