// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/errors/FailureText.h"
#include "services/importing/CatimaImport.h"

#include <QTest>

using namespace tessera;
using namespace Qt::StringLiterals;

// Feeds CSV text written in the test itself to the Catima reader and checks the cards, the counts
// of what was dropped and the refusals. No file, archive or store is involved: logos come from a
// callback that is asked by the card's "_id". Slots that expect success go through readOk, while
// refusesOtherFiles calls the reader directly to get at its Failure. The version, colour and
// contrast helpers are also tested on their own. The metatypes let the tables hold formats and
// counts as columns.
Q_DECLARE_METATYPE(BarcodeFormat)
Q_DECLARE_METATYPE(ImportCounts)

namespace {

/// A catima.csv as Catima writes it: CRLF, two groups, a note over three lines (one of them empty),
/// columns in Catima's order.
const QByteArray exportCsv = "2\r\n"
                             "\r\n"
                             "_id\r\n"
                             "Magazine\r\n"
                             "Farmacii\r\n"
                             "\r\n"
                             "_id,store,note,validfrom,expiry,balance,balancetype,cardid,barcodeid,barcodetype,"
                             "barcodeencoding,headercolor,starstatus,lastused,archive\r\n"
                             "1,\"Lidl, Iași\",\"rândul unu\r\n\r\nrândul trei\",,,0,,4001234567890,,EAN_13,,"
                             "-16776961,1,1700000000,0\r\n"
                             "2,Farmacia \"Tei\",,1672531200000,1704067199000,12.50,RON,X-1,  B 2  ,QR_CODE,"
                             "ISO-8859-1,-256,0,0,1\r\n"
                             "3,Bibliotecă,,,,0,,777,,,,,0,0,0\r\n"
                             "\r\n"
                             "cardId,groupId\r\n"
                             "1,Magazine\r\n"
                             "2,Farmacii\r\n"_ba;

// For input that has to be accepted: a refusal ends the whole test program through qFatal, with
// the message the user would see, and the remaining slots do not run. Without an icon source the
// cards are read without one.
CatimaImport::Cards readOk(const QByteArray &csv, const CatimaImport::IconSource &icon = {})
{
    auto result = CatimaImport::read(csv, icon);
    if (auto *failure = std::get_if<Failure>(&result))
        qFatal("refused: %s", qPrintable(failureMessage(*failure)));
    return std::get<CatimaImport::Cards>(std::move(result));
}

} // namespace

class TestCatimaImport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mapsAnExport()
    {
        // Only card 2 has a picture, so card 1 shows that an absent one leaves the logo unset.
        const auto read = readOk(exportCsv, [](const QString &id) -> std::optional<QByteArray> {
            return id == u"2" ? std::optional("png-2"_ba) : std::nullopt;
        });
        // Three cards also prove that the empty line inside the quoted note did not end the card
        // section.
        QCOMPARE(read.cards.size(), 3);
        const CardStyle &lidl = read.cards.at(0);
        QCOMPARE(lidl.title, u"Lidl, Iași"_s);
        QCOMPARE(lidl.organizationName, QString());
        QCOMPARE(lidl.barcodeValue, u"4001234567890"_s);
        QCOMPARE(lidl.barcodeFormat, BarcodeFormat::code128); // EAN-13 has no wallet form
        // -16776961 is 0xFF0000FF as a signed number: opaque, red 0, green 0, blue 255. Blue has a
        // relative luminance of about 0.072, so the text is white.
        QCOMPARE(lidl.backgroundColorHex, u"#0000FF"_s);
        QCOMPARE(lidl.backgroundColorHex2, u"#0000FF"_s);
        QCOMPARE(lidl.useGradient, false);
        QCOMPARE(lidl.foregroundColorHex, u"#FFFFFF"_s);
        QCOMPARE(lidl.labelColorHex, u"#FFFFFF"_s);
        QVERIFY(!lidl.logoImageData);

        const CardStyle &pharmacy = read.cards.at(1);
        QCOMPARE(pharmacy.title, u"Farmacia \"Tei\""_s);
        QCOMPARE(pharmacy.barcodeValue, u"  B 2  "_s); // barcodeid wins over cardid, kept exactly
        QCOMPARE(pharmacy.barcodeFormat, BarcodeFormat::qr);
        // -256 is 0xFFFFFF00, yellow, with a luminance of about 0.93, so the text turns black.
        QCOMPARE(pharmacy.backgroundColorHex, u"#FFFF00"_s);
        QCOMPARE(pharmacy.foregroundColorHex, u"#000000"_s);
        QCOMPARE(pharmacy.logoImageData, std::optional("png-2"_ba));

        // The third row has an empty "headercolor", for which the default background of CardStyle
        // is kept.
        const CardStyle defaults;
        const CardStyle &library = read.cards.at(2);
        QCOMPARE(library.barcodeValue, u"777"_s);
        QCOMPARE(library.barcodeFormat, BarcodeFormat::code128); // no type: a number shown as text
        QCOMPARE(library.backgroundColorHex, defaults.backgroundColorHex);
        QCOMPARE(library.foregroundColorHex, u"#FFFFFF"_s);
        // Cards get an identifier of their own that differs within one import.
        QVERIFY(library.id != lidl.id);

        // Counted by hand from the rows: card 1 gives the note and the star; card 2 gives the
        // balance of 12.50, both dates and the archive mark. A balance of "0" is not counted. The
        // two converted formats are EAN_13 on card 1 and the missing type on card 3. The groups
        // are counted from their section, not from the links.
        ImportCounts expected;
        expected.notes = 1;
        expected.balances = 1;
        expected.dates = 2;
        expected.stars = 1;
        expected.archived = 1;
        expected.groups = 2;
        expected.convertedFormats = 2;
        QCOMPARE(read.counts, expected);
        // The summary begins with 0 cards although three were read, because reading stores nothing
        // and leaves the number of imported cards alone.
        QCOMPARE(read.counts.summary(),
                 u"0 carduri importate. Nu au fost păstrate: 1 notă, 1 sold, 2 date de valabilitate, 1 stea, "
                 "1 marcaj de arhivare, 2 grupuri. 2 coduri de bare de alt tip au fost păstrate ca Code 128."_s);
    }

    void findsColumnsByName()
    {
        // The columns are in another order, "zoomlevel" is unknown to the reader and most optional
        // columns are absent; "_id" must still be found in fourth place, as the icon source is
        // asked for "5".
        const QByteArray csv = "2\n\n_id\n\ncardid,barcodetype,store,_id,zoomlevel\n9,AZTEC,Cinema,5,100\n\n"
                               "cardId,groupId\n"_ba;
        const auto read = readOk(csv, [](const QString &id) -> std::optional<QByteArray> {
            return id == u"5" ? std::optional("icon"_ba) : std::nullopt;
        });
        QCOMPARE(read.cards.size(), 1);
        QCOMPARE(read.cards.first().title, u"Cinema"_s);
        QCOMPARE(read.cards.first().barcodeValue, u"9"_s);
        QCOMPARE(read.cards.first().barcodeFormat, BarcodeFormat::aztec);
        QCOMPARE(read.cards.first().logoImageData, std::optional("icon"_ba));
    }

    /// What Catima itself imports: version 2 as its exports are written (commons-csv quotes a value
    /// that begins with a character up to "#" or ends in a space), and version 1, one table whose
    /// columns may be any of version 2's as long as "_id", "store" and "cardid" are there.
    void readsBothVersions_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<ImportCounts>("counts");
        // One group, "Mâncare", and one conversion, for the card without a type. The balances of 0
        // add nothing.
        ImportCounts quoted;
        quoted.groups = 1;
        quoted.convertedFormats = 1;
        QTest::newRow("version-2-quoted-values")
            << "2\r\n\r\n_id\r\nMâncare\r\n\r\n_id,store,note,validfrom,expiry,balance,balancetype,cardid,"
               "barcodeid,barcodetype,barcodeencoding,headercolor,starstatus,lastused,archive\r\n"
               "4,\"#1 Pizza\",,,,0,,\"Cafea \",,,ISO-8859-1,-10902850,0,1766674633,0\r\n"
               "9,Brânză,,,,0,,KM-CM-1,,AZTEC,UTF-8,-5414233,0,1766674767,0\r\n"
               "\r\ncardId,groupId\r\n4,Mâncare\r\n"_ba
            << QStringList{u"#1 Pizza"_s, u"Brânză"_s} << QStringList{u"Cafea "_s, u"KM-CM-1"_s} << quoted;
        // The star is from the first row, the note and the missing type from the second. The text
        // colour column has no count of its own.
        ImportCounts older;
        older.notes = 1;
        older.stars = 1;
        older.convertedFormats = 1;
        QTest::newRow("version-1-with-text-colour")
            << "_id,store,note,cardid,barcodetype,headercolor,headertextcolor,starstatus\r\n"
               "1,Librărie,,12345,AZTEC,-16776961,-1,1\r\n"
               "2,Sală,o notă,67890,,,,0\r\n"_ba
            << QStringList{u"Librărie"_s, u"Sală"_s} << QStringList{u"12345"_s, u"67890"_s} << older;
        // Without a "barcodetype" column the card counts as converted, just as with an empty
        // value. The empty line at the end must not become a second card.
        QTest::newRow("version-1-three-columns-lf")
            << "store,cardid,_id\nCinema,C-7,7\n\n"_ba << QStringList{u"Cinema"_s} << QStringList{u"C-7"_s}
            << ImportCounts{.convertedFormats = 1};
    }
    void readsBothVersions()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, values);
        QFETCH(ImportCounts, counts);
        const auto read = readOk(csv);
        QStringList readTitles;
        QStringList readValues;
        // Comparing whole lists checks the order and the number of cards together with their
        // content; "Cafea " has to keep its last space.
        for (const CardStyle &card : read.cards) {
            readTitles.append(card.title);
            readValues.append(card.barcodeValue);
        }
        QCOMPARE(readTitles, titles);
        QCOMPARE(readValues, values);
        QCOMPARE(read.counts, counts);
    }

    /// Catima's rule: up to five digits followed by white space are the version; anything else,
    /// a version 1 header among them, is version 1.
    void readsTheVersionAsCatimaDoes_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<int>("version");
        QTest::newRow("crlf") << "2\r\n\r\n_id\r\n"_ba << 2;
        QTest::newRow("space-after") << "2 \n"_ba << 2;
        // The literal is split after the byte order mark because a hex escape takes in all hex
        // digits that follow: "\xBF2" would be read as one number too large for a char.
        QTest::newRow("byte-order-mark") << "\xEF\xBB\xBF"
                                            "2\r\n"_ba
                                         << 2;
        // The number is returned whether or not the reader supports it; refusing an unknown
        // version is left to read(), as "version-3" below shows. One digit more and the text is no
        // version at all, which gives 1.
        QTest::newRow("five-digits") << "12345\n"_ba << 12345;
        QTest::newRow("six-digits") << "123456\n"_ba << 1;
        QTest::newRow("no-line-end") << "2"_ba << 1;
        QTest::newRow("comma-after") << "2,x\n"_ba << 1;
        QTest::newRow("header") << "_id,store,cardid\n"_ba << 1;
        QTest::newRow("empty") << QByteArray() << 1;
    }
    void readsTheVersionAsCatimaDoes()
    {
        QFETCH(QByteArray, csv);
        QFETCH(int, version);
        QCOMPARE(CatimaImport::formatVersion(csv), version);
    }

    void mapsSymbologies_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<BarcodeFormat>("format");
        QTest::addColumn<int>("converted");
        QTest::newRow("qr") << u"QR_CODE"_s << BarcodeFormat::qr << 0;
        QTest::newRow("aztec") << u"AZTEC"_s << BarcodeFormat::aztec << 0;
        QTest::newRow("pdf417") << u"PDF_417"_s << BarcodeFormat::pdf417 << 0;
        QTest::newRow("code128") << u"CODE_128"_s << BarcodeFormat::code128 << 0;
        // From here on the type has no counterpart among the four formats, so the value is kept as
        // Code 128 and counted once.
        QTest::newRow("upc-a") << u"UPC_A"_s << BarcodeFormat::code128 << 1;
        QTest::newRow("code39") << u"CODE_39"_s << BarcodeFormat::code128 << 1;
        QTest::newRow("itf") << u"ITF"_s << BarcodeFormat::code128 << 1;
        QTest::newRow("data-matrix") << u"DATA_MATRIX"_s << BarcodeFormat::code128 << 1;
        // No type: Catima shows the number as text.
        QTest::newRow("none") << QString() << BarcodeFormat::code128 << 1;
    }
    void mapsSymbologies()
    {
        QFETCH(QString, type);
        QFETCH(BarcodeFormat, format);
        QFETCH(int, converted);
        // The type goes in unquoted, so the table may hold only names without commas or quotes. An
        // empty one leaves an empty last field. The file has no links section, which the reader
        // accepts.
        const QByteArray csv = "2\n\n_id\n\n_id,store,cardid,barcodetype\n1,A,1," + type.toUtf8() + "\n"_ba;
        const auto read = readOk(csv);
        QCOMPARE(read.cards.first().barcodeFormat, format);
        QCOMPARE(read.counts.convertedFormats, converted);
    }

    void readsAndroidColours_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hex");
        QTest::addColumn<QString>("foreground");
        QTest::newRow("opaque-black") << u"-16777216"_s << u"#000000"_s << u"#FFFFFF"_s;
        QTest::newRow("opaque-white") << u"-1"_s << u"#FFFFFF"_s << u"#000000"_s;
        // 16711680 is 0x00FF0000, red with an alpha of 0; only the lower 24 bits count. Red has a
        // luminance of about 0.213, above the limit, so the text is black.
        QTest::newRow("alpha-ignored") << u"16711680"_s << u"#FF0000"_s << u"#000000"_s;
        QTest::newRow("orange") << u"-32768"_s << u"#FF8000"_s << u"#000000"_s;
        // Relative luminance just under and just over 0.179.
        QTest::newRow("grey-116") << QString::number(qint32(0xFF747474u)) << u"#747474"_s << u"#FFFFFF"_s;
        // For a grey the luminance equals that of one channel: 117 gives about 0.178 and 118 about
        // 0.181, so the limit falls between these two rows. The cast to qint32 yields the negative
        // number Android writes, here -9079435.
        QTest::newRow("grey-117") << QString::number(qint32(0xFF757575u)) << u"#757575"_s << u"#FFFFFF"_s;
        QTest::newRow("grey-118") << QString::number(qint32(0xFF767676u)) << u"#767676"_s << u"#000000"_s;
    }
    void readsAndroidColours()
    {
        QFETCH(QString, text);
        QFETCH(QString, hex);
        QFETCH(QString, foreground);
        QCOMPARE(CatimaImport::headerColorHex(text), std::optional(hex));
        // Works on the expected colour and not on the one just read, so a mistake in one function
        // does not hide in the other.
        QCOMPARE(CatimaImport::contrastingTextHex(hex), foreground);
    }

    void refusesOtherFiles_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QString>("message");
        QTest::newRow("version-3") << "3\r\n\r\n_id\r\n"_ba << u"versiunea 3"_s;
        // Empty input counts as version 1, passes the version check and is refused for its missing
        // card table.
        QTest::newRow("empty") << QByteArray() << u"tabelul cardurilor"_s;
        QTest::newRow("no-card-table") << "2\n\n_id\nA\n"_ba << u"tabelul cardurilor"_s;
        QTest::newRow("no-cardid-column") << "2\n\n_id\n\n_id,store\n1,A\n"_ba << u"„cardid”"_s;
        QTest::newRow("version-1-without-store") << "_id,note,cardid\n1,x,1\n"_ba << u"„store”"_s;
        // Version 1 had no version line: a "1" line is read as the table's header, as Catima does.
        QTest::newRow("version-1-with-a-version-line") << "1\n\n_id,store,cardid\n1,A,1\n"_ba << u"„_id”"_s;
        // The quote opened before "A" takes in the rest of the text, so the CSV itself cannot be
        // parsed.
        QTest::newRow("unclosed-quote") << "2\n\n_id\n\n_id,store,cardid\n1,\"A,1\n"_ba << u"ghilimele"_s;
    }
    void refusesOtherFiles()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QString, message);
        const auto result = CatimaImport::read(csv);
        QVERIFY(std::holds_alternative<Failure>(result));
        // The limits are an argument of the message function; only a telling part of each message
        // is compared, so its other words may change.
        const QString text = importFailureMessage(std::get<Failure>(result), ZipLimits::collection());
        QVERIFY2(text.contains(message), qPrintable(text));
    }
};

// A core application is enough here, as the logos are plain bytes that are never decoded as
// pictures.
QTEST_GUILESS_MAIN(TestCatimaImport)
#include "tst_catimaimport.moc"
