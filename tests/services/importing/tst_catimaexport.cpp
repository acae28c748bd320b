// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "archive/ZipReader.h"
#include "model/CardStore.h"
#include "services/errors/FailureText.h"
#include "services/importing/CardImport.h"
#include "services/importing/CatimaExport.h"
#include "services/importing/Csv.h"
#include "tests/fixtures/ImportFixtures.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace tessera;
using namespace tessera::ImportFixtures;
using namespace Qt::StringLiterals;

// Checks the Catima export from three sides: the exact CSV bytes, the acceptance rules that
// catimaRefusals restates, and a full trip back through this program's own import. The helpers
// build cards and take the CSV apart again, so the slots can compare rows by column name. Most
// data-driven slots pair a "_data" slot that fills the table with a slot of the same name that
// runs once for each row. The slots that write files share one temporary directory and keep apart
// by using different file names. CardStyle is declared as a metatype because one of the tables
// holds cards in a column.
Q_DECLARE_METATYPE(tessera::CardStyle)

namespace {

// Sets four fields only; the others keep the defaults of CardStyle. Cards made here and not
// adjusted further are not "plain" in the sense of plainCard, which is why roundTrips expects the
// sentence about colours that Catima does not keep.
CardStyle card(const QString &title, const QString &value, BarcodeFormat format, const QString &background)
{
    CardStyle card;
    card.title = title;
    card.barcodeValue = value;
    card.barcodeFormat = format;
    card.backgroundColorHex = background;
    return card;
}

// The order matters: the expected CSV numbers these cards 1 to 4, and roundTrips looks for icons 1
// and 2. Between them they cover the four barcode formats and the values that need quoting: a
// comma, double quotes, a line break and outer spaces. Only the first has an organisation, so an
// import of the export counts one note.
QList<CardStyle> sampleCards()
{
    CardStyle first = card(u"Lidl, Iași"_s, u"4001234567890"_s, BarcodeFormat::code128, u"#0050AA"_s);
    first.organizationName = u"Lidl România"_s;
    first.logoImageData = png(qRgb(0, 80, 170));
    CardStyle second = card(u"Farmacia \"Tei\"\nnon-stop"_s, u" QR 2 "_s, BarcodeFormat::qr, u"#FFFFFF"_s);
    // A JPEG logo goes out as PNG.
    QImage image(16, 16, QImage::Format_RGB32);
    // A single flat colour survives JPEG compression nearly unchanged, so roundTrips can look for
    // it in one pixel of the PNG.
    image.fill(qRgb(200, 10, 10));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    second.logoImageData = jpeg;
    return {first, second, card(u"Bilet"_s, u"AZ-3"_s, BarcodeFormat::aztec, u"#000000"_s),
            card(u"Permis"_s, u"PDF-4"_s, BarcodeFormat::pdf417, u"#FF8000"_s)};
}

/// A card styled as a Catima import makes it: one background, black or white text by contrast.
CardStyle plainCard(const QString &title, const QString &organisation, const QString &value)
{
    CardStyle plain = card(title, value, BarcodeFormat::qr, u"#204080"_s);
    plain.organizationName = organisation;
    // Equal backgrounds, no gradient and white text leave nothing for the summary to report as
    // lost. White is the contrast choice for #204080: its relative luminance is about 0.055, below
    // the limit of 0.179 where the import changes to black.
    plain.backgroundColorHex2 = plain.backgroundColorHex;
    plain.useGradient = false;
    plain.foregroundColorHex = u"#FFFFFF"_s;
    plain.labelColorHex = u"#FFFFFF"_s;
    return plain;
}

/// The reasons Catima's import (CatimaImporter, format version 2) would refuse `csv`, one for each
/// row it would not take; empty when it takes them all. Catima keeps no card of a file with one
/// refused row. Its rules: "_id" a number, "store" and "cardid" not empty, "barcodetype" empty or a
/// ZXing format name, "barcodeencoding" empty or a character set Java knows, "balancetype" empty or
/// a currency code, and every column of the header present in the row.
QStringList catimaRefusals(const QByteArray &csv)
{
    const auto parsed = Csv::parse(csv);
    if (!std::holds_alternative<QList<QStringList>>(parsed))
        return {u"not CSV"_s};
    // Catima takes the sections between empty lines by their place: version, groups, cards, links.
    QList<QList<QStringList>> parts{{}};
    // An empty record ends a section and starts the next; the list begins with one empty section
    // so that last() is valid from the first record. The records "2", empty, "_id", empty, header,
    // card rows, empty, "cardId,groupId" thus give four sections. An empty line inside a quoted
    // value belongs to that value and does not split anything.
    for (const QStringList &record : std::get<QList<QStringList>>(parsed)) {
        if (record.isEmpty())
            parts.append(QList<QStringList>());
        else
            parts.last().append(record);
    }
    // The size is tested first because the at() calls after it need four sections. value(0) gives
    // an empty list for a section without records, so such a section fails the comparison instead
    // of reading out of range. Group names may follow "_id", but the version section must hold the
    // single record "2".
    if (parts.size() != 4 || parts.at(0) != QList<QStringList>{{u"2"_s}}
        || parts.at(1).value(0) != QStringList{u"_id"_s}
        || parts.at(3).value(0) != QStringList{u"cardId"_s, u"groupId"_s} || parts.at(2).isEmpty())
        return {u"not the four sections of version 2"_s};
    static const QStringList formats{
        u"AZTEC"_s,  u"CODABAR"_s,      u"CODE_39"_s, u"CODE_93"_s,  u"CODE_128"_s,         u"DATA_MATRIX"_s,
        u"EAN_8"_s,  u"EAN_13"_s,       u"ITF"_s,     u"MAXICODE"_s, u"PDF_417"_s,          u"QR_CODE"_s,
        u"RSS_14"_s, u"RSS_EXPANDED"_s, u"UPC_A"_s,   u"UPC_E"_s,    u"UPC_EAN_EXTENSION"_s};
    // Tests the form only: "RON" passes, "ron" and "RO" do not, and three capitals that name no
    // currency pass too.
    static const QRegularExpression currency(u"^[A-Z]{3}$"_s);
    const QStringList header = parts.at(2).first();
    QStringList reasons;
    for (const QStringList &row : parts.at(2).mid(1)) {
        // indexOf gives -1 for a column the header lacks, and value() turns that, like an index
        // past the end of a short row, into an empty string. A missing required column is
        // therefore reported as an empty value.
        const auto value = [&](const QString &name) { return row.value(header.indexOf(name)); };
        const QString id = value(u"_id"_s);
        // The checks do not exclude one another, so one bad row can add several reasons; a row cut
        // off before "cardid" gives both the length and the missing number.
        if (row.size() != header.size())
            reasons.append(id + u": row and header differ in length"_s);
        bool number = false;
        // An empty "_id" fails here as well, and so does a number beyond the range of int.
        id.toInt(&number);
        if (!number)
            reasons.append(id + u": _id is not a number"_s);
        if (value(u"store"_s).isEmpty())
            reasons.append(id + u": no store"_s);
        if (value(u"cardid"_s).isEmpty())
            reasons.append(id + u": no cardid"_s);
        if (const QString type = value(u"barcodetype"_s); !type.isEmpty() && !formats.contains(type))
            reasons.append(id + u": barcodetype "_s + type);
        // Narrower than Catima's own rule: only the two character sets the export is expected to
        // choose between pass, so a third name shows up as a refusal.
        if (const QString encoding = value(u"barcodeencoding"_s);
            !encoding.isEmpty() && encoding != u"ISO-8859-1" && encoding != u"UTF-8")
            reasons.append(id + u": barcodeencoding "_s + encoding);
        if (const QString unit = value(u"balancetype"_s); !unit.isEmpty() && !currency.match(unit).hasMatch())
            reasons.append(id + u": balancetype "_s + unit);
    }
    return reasons;
}

/// The card rows of an export's catima.csv, each as column name -> value.
QList<QHash<QString, QString>> cardRows(const QByteArray &csv)
{
    // The CSV must parse, as std::get throws on the other alternative. Callers run catimaRefusals
    // first, which reports such a file readably.
    const QList<QStringList> records = std::get<QList<QStringList>>(Csv::parse(csv));
    // The first record that is just "_id" heads the groups; two further on, past the empty line,
    // is the card header. With the records "2", empty, "_id", empty, header that is 2 + 2 = 4.
    // This holds only while the export writes no groups, since each group name would move the
    // header down by one.
    const qsizetype headerAt = records.indexOf(QStringList{u"_id"_s}) + 2;
    QList<QHash<QString, QString>> rows;
    // Stops at the empty record before the links section, so "cardId,groupId" is not taken for a
    // card.
    for (qsizetype i = headerAt + 1; i < records.size() && !records.at(i).isEmpty(); ++i) {
        QHash<QString, QString> row;
        for (qsizetype c = 0; c < records.at(headerAt).size(); ++c)
            row.insert(records.at(headerAt).at(c), records.at(i).value(c));
        rows.append(row);
    }
    return rows;
}

} // namespace

class TestCatimaExport : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    // Qt Test runs this slot before the others and skips them if it fails, so a directory that
    // could not be created is reported once, here.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void writesCatimaCsv()
    {
        // Compared byte for byte, so column order, CRLF line ends and quoting are all fixed. The
        // colour is the opaque ARGB value read as a signed 32-bit number: #0050AA is 0xFF0050AA,
        // hence -16756566, and white is 0xFFFFFFFF, hence -1. The line break inside the second
        // title stays a bare LF within its quotes. "Iași" does not change the character set of its
        // row, because only the barcode value decides that.
        const QByteArray csv = CatimaExport::csv(sampleCards());
        const QByteArray expected
            = "2\r\n\r\n_id\r\n\r\n"
              "_id,store,note,validfrom,expiry,balance,balancetype,cardid,barcodeid,barcodetype,barcodeencoding,"
              "headercolor,starstatus,lastused,archive\r\n"
              "1,\"Lidl, Iași\",Lidl România,,,0,,4001234567890,,CODE_128,ISO-8859-1,-16756566,0,0,0\r\n"
              "2,\"Farmacia \"\"Tei\"\"\nnon-stop\",,,,0,,\" QR 2 \",,QR_CODE,ISO-8859-1,-1,0,0,0\r\n"
              "3,Bilet,,,,0,,AZ-3,,AZTEC,ISO-8859-1,-16777216,0,0,0\r\n"
              "4,Permis,,,,0,,PDF-4,,PDF_417,ISO-8859-1,-32768,0,0,0\r\n"
              "\r\ncardId,groupId\r\n"_ba;
        QCOMPARE(csv, expected);
        QCOMPARE(catimaRefusals(csv), QStringList());
    }

    /// Every row written is one Catima takes: it needs a store and a number; the character set
    /// follows the value. A card without a number is left out and named in the summary.
    void writesOnlyRowsCatimaTakes_data()
    {
        QTest::addColumn<CardStyle>("card");
        QTest::addColumn<QString>("store"); ///< empty when the card is left out
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QString>("summary");
        const QString written = u"1 card exportat în „a.zip”."_s;
        QTest::newRow("title") << plainCard(u"Lidl"_s, u"Lidl România"_s, u"4001"_s) << u"Lidl"_s << u"ISO-8859-1"_s
                               << written;
        // The name is picked in steps: title, then organisation, then the number itself. White
        // space alone counts as empty at each step, as this row and the next show.
        QTest::newRow("blank-title-gives-the-organisation")
            << plainCard(u"  "_s, u"Kaufland"_s, u"77"_s) << u"Kaufland"_s << u"ISO-8859-1"_s << written;
        QTest::newRow("no-name-gives-the-number")
            << plainCard(QString(), u" "_s, u"998877"_s) << u"998877"_s << u"ISO-8859-1"_s << written;
        // "ÿ" is U+00FF, the last character of Latin-1, so this value is at the edge of what
        // ISO-8859-1 can hold. "Ș" in the next row is U+0218 and needs UTF-8.
        QTest::newRow("latin-1-value") << plainCard(u"Café"_s, {}, u"Café-ÿ 1"_s) << u"Café"_s << u"ISO-8859-1"_s
                                       << written;
        QTest::newRow("romanian-value") << plainCard(u"Sală"_s, {}, u"ȘTEFAN-12"_s) << u"Sală"_s << u"UTF-8"_s
                                        << written;
        QTest::newRow("emoji-value") << plainCard(u"Bilet"_s, {}, u"🎟 42"_s) << u"Bilet"_s << u"UTF-8"_s << written;
        QTest::newRow("no-number") << plainCard(u"Bibliotecă"_s, u"Primăria"_s, QString()) << QString() << QString()
                                   << u"0 carduri exportate în „a.zip”. „Bibliotecă” nu are cod; nu a fost exportat."_s;
        QTest::newRow("no-number-named-by-organisation")
            << plainCard(u" "_s, u"Sala"_s, QString()) << QString() << QString()
            << u"0 carduri exportate în „a.zip”. „Sala” nu are cod; nu a fost exportat."_s;
        QTest::newRow("no-number-no-name")
            << plainCard(QString(), QString(), QString()) << QString() << QString()
            << u"0 carduri exportate în „a.zip”. Un card fără nume nu are cod; nu a fost exportat."_s;
        // This row changes the gradient and the second background, the later one only the label
        // colour, yet both expect the same text: one sentence names everything Catima drops,
        // whichever part differs.
        CardStyle gradient = plainCard(u"Sală"_s, {}, u"5"_s);
        gradient.useGradient = true;
        gradient.backgroundColorHex2 = u"#FF0000"_s;
        const QString notKept
            = written + u" Catima nu păstrează al doilea fundal, gradientul și culorile textului și ale etichetelor."_s;
        QTest::newRow("second-background") << gradient << u"Sală"_s << u"ISO-8859-1"_s << notKept;
        CardStyle label = plainCard(u"Sală"_s, {}, u"5"_s);
        label.labelColorHex = u"#FFCC00"_s;
        QTest::newRow("label-colour") << label << u"Sală"_s << u"ISO-8859-1"_s << notKept;
    }
    void writesOnlyRowsCatimaTakes()
    {
        QFETCH(CardStyle, card);
        QFETCH(QString, store);
        QFETCH(QString, encoding);
        QFETCH(QString, summary);
        const QByteArray csv = CatimaExport::csv({card});
        QCOMPARE(catimaRefusals(csv), QStringList());
        const auto rows = cardRows(csv);
        // An empty store in the table stands for a card left out, so no row may be there. The
        // comparison ends the slot on failure, and first() below is reached only when there is a
        // row.
        QCOMPARE(rows.size(), store.isEmpty() ? 0 : 1);
        if (!rows.isEmpty()) {
            QCOMPARE(rows.first().value(u"store"_s), store);
            QCOMPARE(rows.first().value(u"cardid"_s), card.barcodeValue);
            QCOMPARE(rows.first().value(u"barcodeencoding"_s), encoding);
        }
        const auto written = CatimaExport::archive({card});
        QCOMPARE(CatimaExport::summary(std::get<CatimaExport::Written>(written), u"a.zip"_s), summary);
    }

    /// Catima opens the export with zip4j, which wants each entry to be catima.csv or a card picture
    /// named by a row's "_id", and takes any password as UTF-8.
    void catimaReadsTheWholeExport_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("plain") << QString();
        QTest::newRow("password-with-diacritics") << u"parolă țară"_s;
    }
    void catimaReadsTheWholeExport()
    {
        QFETCH(QString, password);
        // The peer is a tool outside this program; where it is not available the slot is skipped
        // with the reason and does not fail.
        if (const QString missing = peerMissing(Peer::catima); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        CardStyle withLogo = plainCard(u"Cinema"_s, {}, u"C-3"_s);
        withLogo.logoImageData = png(qRgb(1, 2, 3));
        // The card without a number stands in the middle on purpose: "Cinema" is third in the list
        // but second among the rows written, so its "_id" and its picture name must use 2.
        const QList<CardStyle> cards{plainCard(u"Sală"_s, {}, u"1"_s), plainCard(u"Fără cod"_s, {}, {}), withLogo};
        const auto written = CatimaExport::archive(cards, password);
        const auto &archive = std::get<CatimaExport::Written>(written);
        QCOMPARE(archive.cards, 2);

        const auto entries = readAsCatima(archive.archive, password);
        QVERIFY(entries.has_value());
        QCOMPARE(entries->size(), 2);
        QCOMPARE(entries->at(0).first, u"catima.csv"_s);
        const QByteArray csv = entries->at(0).second;
        QCOMPARE(csv, CatimaExport::csv(cards));
        QCOMPARE(catimaRefusals(csv), QStringList());
        // The logo is named by the "_id" of its card's row, counted over the cards written.
        QCOMPARE(entries->at(1).first, u"card_2_icon.png"_s);
        // A logo that is already PNG goes through unchanged, unlike the JPEG in sampleCards.
        QCOMPARE(entries->at(1).second, *withLogo.logoImageData);
        QCOMPARE(cardRows(csv).at(1).value(u"_id"_s), u"2"_s);
        QCOMPARE(cardRows(csv).at(1).value(u"store"_s), u"Cinema"_s);
    }

    void roundTrips_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("plain") << QString();
        QTest::newRow("encrypted") << u"cheie"_s;
    }
    void roundTrips()
    {
        QFETCH(QString, password);
        const QList<CardStyle> cards = sampleCards();
        // The password is part of the name, giving export-plain.zip and export-cheie.zip, so the
        // two runs do not touch each other's file.
        const QString path = m_dir.filePath(u"export-%1.zip"_s.arg(password.isEmpty() ? u"plain"_s : password));
        const auto written = CatimaExport::writeFile(path, cards, password);
        const Failure *failure = std::get_if<Failure>(&written);
        QVERIFY2(!failure, failure ? qPrintable(failureMessage(*failure)) : "");
        QCOMPARE(std::get<CatimaExport::Written>(written).logos, 2);
        // The summary is given the whole path but shows just the file name.
        QCOMPARE(CatimaExport::summary(std::get<CatimaExport::Written>(written), path),
                 u"4 carduri exportate în „%1”. Catima nu păstrează al doilea fundal, gradientul și culorile "
                 "textului și ale etichetelor."_s.arg(QFileInfo(path).fileName()));

        auto zip = ZipReader::open(fileBytes(path), ZipLimits::collection(), password);
        QVERIFY(std::holds_alternative<std::unique_ptr<ZipReader>>(zip));
        auto &reader = *std::get<std::unique_ptr<ZipReader>>(zip);
        QCOMPARE(reader.names(), (QStringList{u"catima.csv"_s, u"card_1_icon.png"_s, u"card_2_icon.png"_s}));
        QCOMPARE(reader.hasEncryptedEntries(), !password.isEmpty());
        const auto icon = reader.read(u"card_2_icon.png"_s);
        QVERIFY(std::get<QByteArray>(icon).startsWith("\x89PNG"));
        // The mask keeps the upper four bits of each channel and drops alpha, which leaves room
        // for JPEG loss. Red 200 is 0xC8 and becomes 0xC0, so 192 to 207 passes; green and blue of
        // 10 become 0, so 0 to 15 passes.
        QCOMPARE(QImage::fromData(std::get<QByteArray>(icon)).pixel(8, 8) & 0xF0F0F0u, qRgb(200, 10, 10) & 0xF0F0F0u);

        // Each run gets a store folder of its own, so the cards counted below come from this
        // import alone.
        const QString folder = m_dir.filePath(u"empty-%1"_s.arg(password));
        QDir().mkpath(folder);
        CardStore store(folder);
        const auto outcome = CardImport::apply(store, CardImport::readFiles({path}, password));
        QVERIFY2(outcome.refused.isEmpty(), qPrintable(CardImport::failureLines(outcome).join(u'\n')));
        QCOMPARE(store.cards().size(), cards.size());
        for (qsizetype i = 0; i < cards.size(); ++i) {
            // Only the fields that Catima's format carries are compared; the organisation and the
            // other colours do not come back as they were.
            const CardStyle &back = store.cards().at(i);
            QCOMPARE(back.title, cards.at(i).title);
            QCOMPARE(back.barcodeValue, cards.at(i).barcodeValue);
            QCOMPARE(back.barcodeFormat, cards.at(i).barcodeFormat);
            QCOMPARE(back.backgroundColorHex, cards.at(i).backgroundColorHex);
        }
        // Only the first logo can be compared by its bytes, as the second was converted from JPEG
        // on the way out.
        QCOMPARE(store.cards().at(0).logoImageData, cards.at(0).logoImageData);
        // The organisation travels as the note, which an import reports as not kept.
        QCOMPARE(outcome.counts.notes, 1);
    }

    void replacesTheFileWhole()
    {
        const QString path = m_dir.filePath(u"replace.zip"_s);
        // Old content that is no ZIP, so the check for a ZIP below proves that the file was
        // replaced.
        QVERIFY(writeFile(path, "vechi"_ba));
        QVERIFY(std::holds_alternative<CatimaExport::Written>(CatimaExport::writeFile(path, sampleCards())));
        QVERIFY(ZipReader::looksLikeZip(fileBytes(path)));
        // No hidden file named after the target may stay behind once the export is written.
        // QDir::Hidden is needed, since names with a leading dot are otherwise left out of the
        // list.
        QCOMPARE(QDir(m_dir.path()).entryList({u".replace.zip*"_s}, QDir::Hidden | QDir::Files), QStringList());

        // The folder "lipsă" is not created, so the write has to fail, and as a Failure value that
        // names the full path.
        const QString missing = m_dir.filePath(u"lipsă/export.zip"_s);
        const auto refused = CatimaExport::writeFile(missing, sampleCards());
        QVERIFY(std::holds_alternative<Failure>(refused));
        QCOMPARE(std::get<Failure>(refused).reason, FailureReason::exportNotWritten);
        const QString text = failureMessage(std::get<Failure>(refused));
        QVERIFY2(text.startsWith(u"„%1” nu poate fi scris: "_s.arg(missing)), qPrintable(text));
        QVERIFY2(!text.contains(u" – "_s), qPrintable(text));
    }

    void leavesOutLogosThatAreNoPictures()
    {
        CardStyle broken = card(u"X"_s, u"1"_s, BarcodeFormat::qr, u"#000000"_s);
        // Bytes that no image reader takes. The export still succeeds: std::get would throw on a
        // Failure, and the logo is counted apart and mentioned in the summary.
        broken.logoImageData = "nu e imagine"_ba;
        const auto written = CatimaExport::archive({broken});
        QCOMPARE(std::get<CatimaExport::Written>(written).unreadableLogos, 1);
        QVERIFY(CatimaExport::summary(std::get<CatimaExport::Written>(written), u"a.zip"_s)
                    .contains(u"1 logo nu este o imagine lizibilă"_s));
    }
};

QTEST_MAIN(TestCatimaExport)
#include "tst_catimaexport.moc"
