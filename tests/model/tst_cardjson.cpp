// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/Base64_p.h"
#include "model/CardJson.h"
#include "model/FastCardCodec_p.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTest>

using namespace tessera;

namespace {

// A complete record with the eleven required keys and the logo, from which other tests derive
// theirs by removing or replacing one value. The title, timestamp and logo texts are searched for
// literally in fastReaderAgreesWithGeneralReader_data, so a value changed here alone would leave
// those replacements without effect. The fraction .125 is exact in binary, so the timestamp is
// printed with the same digits.
QJsonObject sampleObject()
{
    return QJsonObject{
        {QStringLiteral("id"), QStringLiteral("3F2504E0-4F89-41D3-9A0C-0305E82C3301")},
        {QStringLiteral("title"), QStringLiteral("Kaufland Card")},
        {QStringLiteral("organizationName"), QStringLiteral("Kaufland")},
        {QStringLiteral("barcodeValue"), QStringLiteral("4001234567890")},
        {QStringLiteral("barcodeFormat"), QStringLiteral("PKBarcodeFormatCode128")},
        {QStringLiteral("backgroundColorHex"), QStringLiteral("#E10915")},
        {QStringLiteral("backgroundColorHex2"), QStringLiteral("#3A3A3C")},
        {QStringLiteral("useGradient"), false},
        {QStringLiteral("foregroundColorHex"), QStringLiteral("#FFFFFF")},
        {QStringLiteral("labelColorHex"), QStringLiteral("#B0B0B5")},
        {QStringLiteral("logoImageData"), QStringLiteral("iVBORw0KGgo=")},
        {QStringLiteral("createdAt"), 787654321.125},
    };
}

// Both readers expect an array at the top level, so a single object has to be wrapped before it
// can be read as a list.
QByteArray arrayOf(const QJsonObject &object)
{
    return QJsonDocument(QJsonArray{object}).toJson(QJsonDocument::Compact);
}

// Joins 0 to 11 pieces, so empty texts occur too. A flag or an accented letter is added as a whole
// piece, so a surrogate pair is never split and the text can always be written as UTF-8.
QString randomText(QRandomGenerator &random)
{
    // The pieces are those a JSON writer or reader can trip over: characters that need escaping,
    // control characters, JSON's own punctuation inside a string, letters of several bytes, a
    // combining accent, and U+2028 and U+007F.
    static const QString pieces[]
        = {QStringLiteral("a"),      QStringLiteral("/"),      QStringLiteral("\""),      QStringLiteral("\\"),
           QStringLiteral("\n"),     QStringLiteral("\t"),     QStringLiteral("\u0001"),  QStringLiteral("ă"),
           QStringLiteral("ș"),      QStringLiteral("🇷🇴"),     QStringLiteral("e\u0301"), QStringLiteral(" "),
           QStringLiteral("{}[]:,"), QStringLiteral("\u2028"), QStringLiteral("\u007F")};
    QString text;
    const int length = int(random.bounded(12));
    for (int i = 0; i < length; ++i)
        text += pieces[random.bounded(int(std::size(pieces)))];
    return text;
}

// Builds a card whose content follows the generator's seed. The id does not: it comes from the
// CardStyle constructor, so it differs between runs even with a fixed seed.
CardStyle randomCard(QRandomGenerator &random)
{
    CardStyle card;
    card.title = randomText(random);
    card.organizationName = randomText(random);
    card.barcodeValue = randomText(random);
    card.barcodeFormat = BarcodeFormats::allCases[random.bounded(4)];
    card.backgroundColorHex = randomText(random);
    card.backgroundColorHex2 = QStringLiteral("#3A3A3C");
    card.useGradient = random.bounded(2) == 1;
    card.foregroundColorHex = randomText(random);
    // A null string has to come back equal after a round trip. QString treats null and empty as
    // equal, so reading back "" satisfies the comparison.
    card.labelColorHex = QString();
    // About two cards in three get a logo, of 0 to 699 bytes. Size 0 gives a logo that is present
    // but empty, which has to stay distinct from no logo at all.
    if (random.bounded(3) > 0) {
        QByteArray logo(int(random.bounded(700)), Qt::Uninitialized);
        for (char &byte : logo)
            byte = char(random.bounded(256));
        card.logoImageData = logo;
    }
    // Gives times from -3e8 up to 7e8 with fractions: a draw of 0.25 becomes 2.5e8 - 3e8 = -5e7, a
    // moment before the reference date.
    card.createdAt = random.generateDouble() * 1e9 - 3e8;
    // About one card in four gets a mark, and since randomText may return an empty text, some of
    // those still count as unmarked.
    if (random.bounded(4) == 0)
        card.conflictCopyOf = randomText(random);
    return card;
}

} // namespace

// Pins down the JSON form of cards: defaults, equality, exact bytes, and what is accepted or
// refused. CardJson::encodeList and decodeList are held against encodeListGeneral and
// decodeListGeneral, so a change to one side that alters the format shows up as a disagreement.
// FastCardCodec::decodeList is also called directly, to show that the fast reader itself accepts
// the bytes. The tests share no state and can run in any order; slots ending in _data supply the
// rows for the slot of the same name.
class TestCardJson : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Two cards are created because one alone could not show that the id is generated for each
    // card rather than being a fixed default.
    void newCardHasDefaults()
    {
        const CardStyle a;
        const CardStyle b;
        QCOMPARE(a.title, QStringLiteral("Card nou"));
        QVERIFY(a.organizationName.isEmpty());
        QVERIFY(a.barcodeValue.isEmpty());
        QCOMPARE(a.barcodeFormat, BarcodeFormat::code128);
        QCOMPARE(a.backgroundColorHex, QStringLiteral("#1C1C1E"));
        QCOMPARE(a.backgroundColorHex2, QStringLiteral("#3A3A3C"));
        QVERIFY(a.useGradient);
        QCOMPARE(a.foregroundColorHex, QStringLiteral("#FFFFFF"));
        QCOMPARE(a.labelColorHex, QStringLiteral("#B0B0B5"));
        QVERIFY(!a.logoImageData);
        QVERIFY(!a.id.isNull());
        QVERIFY(a.id != b.id);
        QVERIFY(a != b);
        // createdAt counts seconds from the reference date, not from 1970, so the Unix time is
        // shifted before comparing. The tolerance covers the dropped fraction of a second and the
        // time the checks above take.
        const double now = double(QDateTime::currentSecsSinceEpoch()) - referenceDateUnixSeconds;
        QVERIFY(qAbs(a.createdAt - now) < 5);
    }

    // Starts from equal copies and changes one field at a time, going back to the original in
    // between. Differing hashes are not something hashing promises in general; here they show that
    // the changed field feeds into the hash.
    void equalityAndHashCoverEveryField()
    {
        CardStyle a;
        a.logoImageData = QByteArray("x");
        CardStyle b = a;
        QCOMPARE(a, b);
        QCOMPARE(qHash(a), qHash(b));
        // The id stays the same while the title changes, which proves that equality compares
        // content and not just identity.
        b.title += u'!';
        QVERIFY(a != b);
        QVERIFY(a.id == b.id);
        QVERIFY(qHash(a) != qHash(b));
        b = a;
        // An empty logo and, below, an absent one are two different states, and each must differ
        // from the one-byte logo.
        b.logoImageData = QByteArray();
        QVERIFY(a != b);
        b.logoImageData.reset();
        QVERIFY(a != b);
        QVERIFY(qHash(a) != qHash(b));
        b = a;
        b.conflictCopyOf = QStringLiteral("cards.sync-conflict-1.json");
        QVERIFY(a != b);
        QVERIFY(qHash(a) != qHash(b));
    }

    // These strings are what files contain. A renamed one would make existing lists unreadable,
    // because an unknown format refuses the whole list.
    void barcodeFormatRawValues()
    {
        QCOMPARE(BarcodeFormats::rawValue(BarcodeFormat::qr), QStringLiteral("PKBarcodeFormatQR"));
        QCOMPARE(BarcodeFormats::rawValue(BarcodeFormat::pdf417), QStringLiteral("PKBarcodeFormatPDF417"));
        QCOMPARE(BarcodeFormats::rawValue(BarcodeFormat::aztec), QStringLiteral("PKBarcodeFormatAztec"));
        QCOMPARE(BarcodeFormats::rawValue(BarcodeFormat::code128), QStringLiteral("PKBarcodeFormatCode128"));
        for (BarcodeFormat format : BarcodeFormats::allCases)
            QCOMPARE(BarcodeFormats::fromRawValue(BarcodeFormats::rawValue(format)), format);
        // Matching is exact: neither the short enum name nor a raw value in another letter case is
        // accepted.
        QVERIFY(!BarcodeFormats::fromRawValue(u"code128"));
        QVERIFY(!BarcodeFormats::fromRawValue(u"pkbarcodeformatqr"));
    }

    void encodesCompactFormWithEscapedSlashes()
    {
        CardStyle card;
        card.title = QStringLiteral("A/B \"C\"");
        QByteArray json = *CardJson::encode(card);
        QVERIFY(json.contains("\"title\":\"A\\/B \\\"C\\\"\""));
        QVERIFY(json.contains(card.idText().toLatin1()));
        // QUuid prints lower-case hex while the file holds the upper-case form. The second
        // condition covers an id without any letters, where both forms are the same text.
        QVERIFY(!json.contains(card.id.toString(QUuid::WithoutBraces).toLatin1())
                || card.idText() == card.id.toString(QUuid::WithoutBraces));
        // Without a logo its key is left out rather than written as null, which gives 11 keys here
        // and 12 once a logo is set below.
        QCOMPARE(QJsonDocument::fromJson(json).object().size(), 11);

        // The bytes fb ff split into the six-bit values 62, 63 and 60, which is "+/8=" in Base64.
        // That puts a slash into the logo and shows that it is escaped there as in other texts.
        card.logoImageData = QByteArray::fromHex("fbff");
        json = *CardJson::encode(card);
        QVERIFY(json.contains("\"logoImageData\":\"+\\/8=\""));
        QCOMPARE(QJsonDocument::fromJson(json).object().size(), 12);
        // The title holds the one space in this card, so any further space would come from
        // formatting between the tokens.
        QVERIFY(!json.contains(' ') || json.count(' ') == card.title.count(u' '));
    }

    /// A card without the conflict copy mark is written exactly as before the mark existed; a marked
    /// card has one more key, at the end.
    void theConflictCopyMarkIsAnExtraKeyOnlyWhenSet()
    {
        // This constructor leaves the texts empty, which lets the expected bytes be spelled out in
        // full. The barcode format and useGradient are not set here either, yet they appear below
        // as Code128 and true.
        CardStyle card(Qt::Uninitialized);
        card.id = QUuid::fromString(QStringLiteral("3f2504e0-4f89-41d3-9a0c-0305e82c3301"));
        card.title = QStringLiteral("Sală");
        card.barcodeValue = QStringLiteral("12/3");
        card.backgroundColorHex = QStringLiteral("#E10915");
        card.createdAt = 787654321.125;
        // The literal fixes the key order, the upper-case id, letters outside ASCII written as
        // plain UTF-8, the escaped slash, and empty texts that are still written out.
        const QByteArray plain = "{\"id\":\"3F2504E0-4F89-41D3-9A0C-0305E82C3301\",\"title\":\"Sală\","
                                 "\"organizationName\":\"\",\"barcodeValue\":\"12\\/3\","
                                 "\"barcodeFormat\":\"PKBarcodeFormatCode128\",\"backgroundColorHex\":\"#E10915\","
                                 "\"backgroundColorHex2\":\"\",\"useGradient\":true,\"foregroundColorHex\":\"\","
                                 "\"labelColorHex\":\"\",\"createdAt\":787654321.125}";
        QCOMPARE(*CardJson::encode(card), plain);

        card.conflictCopyOf = QStringLiteral("cards (copie \"ana\").json");
        const QByteArray marked = *CardJson::encodeList({card});
        QVERIFY(
            marked.endsWith(",\"createdAt\":787654321.125,\"conflictCopyOf\":\"cards (copie \\\"ana\\\").json\"}]"));
        // Both readers must restore the mark, including the quotes inside it.
        QCOMPARE(FastCardCodec::decodeList(marked), QList<CardStyle>{card});
        QCOMPARE(CardJson::decodeListGeneral(marked), QList<CardStyle>{card});
    }

    void decodes_data()
    {
        QTest::addColumn<QJsonObject>("object");
        QTest::addColumn<bool>("hasLogo");
        QJsonObject object = sampleObject();
        QTest::newRow("complete") << object << true;
        object.remove(QStringLiteral("logoImageData"));
        QTest::newRow("logo-missing") << object << false;
        // For the optional logo, null means the same as a missing key, whereas null for a required
        // key is refused.
        object.insert(QStringLiteral("logoImageData"), QJsonValue::Null);
        QTest::newRow("logo-null") << object << false;
        object = sampleObject();
        // Lower-case ids are accepted on reading; decodes() then checks that they are written back
        // in upper case.
        object.insert(QStringLiteral("id"), QStringLiteral("3f2504e0-4f89-41d3-9a0c-0305e82c3301"));
        QTest::newRow("lower-case-id") << object << true;
        object = sampleObject();
        object.insert(QStringLiteral("favourite"), QJsonArray{1, 2});
        QTest::newRow("extra-key-ignored") << object << true;
        object = sampleObject();
        object.insert(QStringLiteral("createdAt"), 0);
        QTest::newRow("integer-timestamp") << object << true;
    }

    void decodes()
    {
        QFETCH(QJsonObject, object);
        QFETCH(bool, hasLogo);
        const QByteArray json = arrayOf(object);
        // Runs the same checks on the results of both readers, so a row passes only if they agree
        // with the expected card.
        for (const auto &cards : {CardJson::decodeList(json), CardJson::decodeListGeneral(json)}) {
            QVERIFY(cards.has_value());
            QCOMPARE(cards->size(), 1);
            const CardStyle &card = cards->first();
            QCOMPARE(card.idText(), QStringLiteral("3F2504E0-4F89-41D3-9A0C-0305E82C3301"));
            QCOMPARE(card.title, QStringLiteral("Kaufland Card"));
            QCOMPARE(card.logoImageData.has_value(), hasLogo);
            if (hasLogo)
                QCOMPARE(*card.logoImageData, QByteArray::fromBase64("iVBORw0KGgo="));
            QVERIFY(CardJson::encode(card)->contains("\"id\":\"3F2504E0-4F89-41D3-9A0C-0305E82C3301\""));
        }
    }

    void refuses_data()
    {
        QTest::addColumn<QByteArray>("json");
        const QStringList required{QStringLiteral("id"),
                                   QStringLiteral("title"),
                                   QStringLiteral("organizationName"),
                                   QStringLiteral("barcodeValue"),
                                   QStringLiteral("barcodeFormat"),
                                   QStringLiteral("backgroundColorHex"),
                                   QStringLiteral("backgroundColorHex2"),
                                   QStringLiteral("useGradient"),
                                   QStringLiteral("foregroundColorHex"),
                                   QStringLiteral("labelColorHex"),
                                   QStringLiteral("createdAt")};
        // Each of the eleven required keys gives three rows: missing, null, and a value of the
        // wrong type. logoImageData and conflictCopyOf are not listed because a card is valid
        // without them.
        for (const QString &key : required) {
            QJsonObject object = sampleObject();
            object.remove(key);
            QTest::addRow("missing-%s", qPrintable(key)) << arrayOf(object);
            object.insert(key, QJsonValue::Null);
            QTest::addRow("null-%s", qPrintable(key)) << arrayOf(object);
            object.insert(key, QJsonArray());
            QTest::addRow("array-%s", qPrintable(key)) << arrayOf(object);
        }
        const auto with = [](const char *key, const QJsonValue &value) {
            QJsonObject object = sampleObject();
            object.insert(QLatin1StringView(key), value);
            return arrayOf(object);
        };
        QTest::newRow("format-case-name") << with("barcodeFormat", QStringLiteral("code128"));
        QTest::newRow("format-wrong-case") << with("barcodeFormat", QStringLiteral("PKBARCODEFORMATQR"));
        QTest::newRow("gradient-number") << with("useGradient", 1);
        QTest::newRow("gradient-string") << with("useGradient", QStringLiteral("true"));
        QTest::newRow("title-number") << with("title", 5);
        QTest::newRow("created-string") << with("createdAt", QStringLiteral("787654321"));
        // Ids are held to a stricter form than QUuid's own parser, which also takes braces. The
        // row without hyphens has the right length of 36 characters, so a length check alone would
        // not refuse it.
        QTest::newRow("id-braces") << with("id", QStringLiteral("{3F2504E0-4F89-41D3-9A0C-0305E82C3301}"));
        QTest::newRow("id-short") << with("id", QStringLiteral("3F2504E0-4F89-41D3-9A0C-0305E82C330"));
        QTest::newRow("id-no-hyphens") << with("id", QStringLiteral("3F2504E04F8941D39A0C0305E82C3301AAAA"));
        QTest::newRow("id-not-hex") << with("id", QStringLiteral("3G2504E0-4F89-41D3-9A0C-0305E82C3301"));
        // QByteArray::fromBase64 by default skips foreign characters and tolerates missing
        // padding. These rows demand that such logos are refused instead of being read as
        // something else.
        QTest::newRow("logo-not-base64") << with("logoImageData", QStringLiteral("***"));
        QTest::newRow("logo-no-padding") << with("logoImageData", QStringLiteral("iVBORw0KGgo"));
        QTest::newRow("logo-line-break") << with("logoImageData", QStringLiteral("iVBO\nRw0KGgo="));
        QTest::newRow("logo-number") << with("logoImageData", 12);
        QTest::newRow("element-not-object") << QByteArray("[1]");
        // One bad card refuses the whole list; the good ones are not returned without it, so a
        // caller cannot mistake a partial list for a complete one.
        QTest::newRow("one-bad-among-good")
            << QByteArray("[" + QJsonDocument(sampleObject()).toJson(QJsonDocument::Compact) + ",{}]");
        QTest::newRow("top-level-object") << QJsonDocument(sampleObject()).toJson();
        QTest::newRow("not-json") << QByteArray("[{\"id\":");
        // An empty file is unreadable, unlike "[]", which is a valid list without cards.
        QTest::newRow("empty-file") << QByteArray();
        QTest::newRow("trailing-garbage") << QByteArray("[] x");
    }

    void refuses()
    {
        QFETCH(QByteArray, json);
        QVERIFY(!CardJson::decodeList(json));
        QVERIFY(!CardJson::decodeListGeneral(json));
    }

    // Crosses the writers with the readers: what encodeList writes goes through the fast and the
    // general reader, and what encodeListGeneral writes goes through decodeList. The fixed seed
    // keeps the contents the same from run to run.
    void anyRecordRoundTrips()
    {
        QRandomGenerator random(20261216);
        QList<CardStyle> cards;
        for (int i = 0; i < 300; ++i)
            cards.append(randomCard(random));
        const QByteArray json = *CardJson::encodeList(cards);
        QCOMPARE(FastCardCodec::decodeList(json), cards); // the fast reader takes what we write
        QCOMPARE(CardJson::decodeListGeneral(json), cards);
        QCOMPARE(CardJson::decodeList(*CardJson::encodeListGeneral(cards)), cards);
    }

    void fastWriterMatchesGeneralWriter()
    {
        QRandomGenerator random(7);
        QList<CardStyle> cards;
        for (int i = 0; i < 100; ++i)
            cards.append(randomCard(random));
        const QByteArray fast = *CardJson::encodeList(cards);
        const QByteArray general = *CardJson::encodeListGeneral(cards);
        // Parsed documents are compared because key order does not matter there, while the raw
        // bytes of the two writers may differ in it.
        QCOMPARE(QJsonDocument::fromJson(fast), QJsonDocument::fromJson(general));
        // Same escaping and compactness: only the order of keys may differ.
        QCOMPARE(fast.size(), general.size());
        // Equal counts mean that each slash has a backslash right before it.
        QVERIFY(!fast.contains("\":\"/") && fast.count('/') == fast.count("\\/"));
        QCOMPARE(*CardJson::encodeList({}), QByteArray("[]"));
    }

    // The rows do not say whether a text is readable, since the test asks just for the same
    // outcome from both readers.
    void fastReaderAgreesWithGeneralReader_data()
    {
        QTest::addColumn<QByteArray>("json");
        const QByteArray sample = QJsonDocument(sampleObject()).toJson(QJsonDocument::Compact);
        QTest::newRow("indented") << QJsonDocument(QJsonArray{sampleObject()}).toJson(QJsonDocument::Indented);
        QTest::newRow("unicode-escape") << QByteArray(sample).replace("Kaufland Card", "Kaufl\\u0103nd \\ud83c\\uddf7");
        QTest::newRow("simple-escapes") << QByteArray(sample).replace("Kaufland Card", "a\\/b\\\\c\\\"d\\n\\t");
        QTest::newRow("duplicate-key") << QByteArray(sample).replace("\"title\":\"Kaufland Card\"",
                                                                     "\"title\":\"A\",\"title\":\"B\"");
        QTest::newRow("raw-utf8") << QByteArray(sample).replace("Kaufland Card", "Mega Image ăîșțâ 🛒");
        QTest::newRow("invalid-utf8") << QByteArray(sample).replace("Kaufland Card", "\xC3\x28");
        QTest::newRow("surrogate-in-utf8") << QByteArray(sample).replace("Kaufland Card", "\xED\xA0\x80");
        QTest::newRow("raw-control") << QByteArray(sample).replace("Kaufland Card", "a\x01");
        QTest::newRow("exponent") << QByteArray(sample).replace("787654321.125", "7.87654321125E8");
        QTest::newRow("huge-number") << QByteArray(sample).replace("787654321.125", "1e400");
        QTest::newRow("negative-zero") << QByteArray(sample).replace("787654321.125", "-0");
        QTest::newRow("leading-zero") << QByteArray(sample).replace("787654321.125", "0123");
        QTest::newRow("long-integer") << QByteArray(sample).replace("787654321.125", "123456789012345678901234567890");
        QTest::newRow("escaped-logo-slash") << QByteArray(sample).replace("iVBORw0KGgo=", "+\\/8=");
        QTest::newRow("logo-unicode-escape") << QByteArray(sample).replace("iVBORw0KGgo=", "\\u002B\\/8=");
        QTest::newRow("logo-empty") << QByteArray(sample).replace("iVBORw0KGgo=", "");
        QTest::newRow("trailing-comma") << "[" + sample + ",]";
        QTest::newRow("empty-array-spaced") << QByteArray(" [ ] \n");
        QTest::newRow("bom") << "\xEF\xBB\xBF[" + sample + "]";
        // The sample has no nested objects, so its single closing brace is the one replaced, and
        // the mark becomes the last key of the card.
        const auto withMark = [&sample](const QByteArray &value) -> QByteArray {
            const QByteArray key = ",\"conflictCopyOf\":" + value + "}";
            return "[" + QByteArray(sample).replace("}", key) + "]";
        };
        QTest::newRow("conflict-mark") << withMark("\"cards (1).json\"");
        QTest::newRow("conflict-mark-not-text") << withMark("true");
        // The value brings a second conflictCopyOf key along with it, so the readers must agree on
        // how a repeated key is handled.
        QTest::newRow("conflict-mark-twice") << withMark("\"a\",\"conflictCopyOf\":\"b\"");
    }

    void fastReaderAgreesWithGeneralReader()
    {
        QFETCH(QByteArray, json);
        // The results are optional lists, so two refusals count as agreement just as two equal
        // lists do.
        QCOMPARE(CardJson::decodeList(json), CardJson::decodeListGeneral(json));
    }

    // Long logos are read many characters at a time: at every length, with escaped slashes
    // anywhere, they read as written, and one wrong character anywhere makes them unreadable.
    void longBase64ReadsExactlyAndStrictly()
    {
        QRandomGenerator random(7);
        // 48 bytes encode to 64 characters and 96 bytes to 128, so the sizes around them fall just
        // before, on and just after those lengths. Sizes 1, 2 and 3 end in two, one and no padding
        // characters.
        for (const int size : {1, 2, 3, 47, 48, 49, 50, 95, 96, 97, 200, 701}) {
            QByteArray bytes(size, Qt::Uninitialized);
            for (char &byte : bytes)
                byte = char(random.bounded(256));
            // In the worst case each character is a slash and takes two bytes, hence the doubled
            // buffer. The writer returns the end of what it wrote, and the rest is cut off: two
            // bytes giving "+\/8=" use 5 of 8.
            QByteArray escaped(2 * Base64::encodedLength(size), Qt::Uninitialized);
            escaped.truncate(Base64::writeJsonEscaped(bytes, escaped.data()) - escaped.data());
            const QByteArray plain = QByteArray(escaped).replace("\\/", "/");
            QCOMPARE(Base64::decodeStrict(escaped, true), bytes);
            QCOMPARE(Base64::decodeStrict(plain), bytes);
            // A short random input may contain no slash, and then both forms are the same text and
            // there is nothing to refuse.
            if (escaped != plain)
                QVERIFY(!Base64::decodeStrict(escaped)); // "\\/" is only read when asked for

            for (qsizetype at = 0; at < plain.size(); ++at) {
                // The list includes '-' and '_' from the URL-safe alphabet, a zero byte and bytes
                // above ASCII. A backslash put before a slash forms a valid escape, but then the
                // text is one character short of a multiple of four and must still be refused.
                for (const char wrong : {'*', '=', '\\', '-', '_', ' ', '\n', '\0', '\x80', '\xff'}) {
                    // In "+/8=" positions 2 and 3 are skipped: '=' at position 3 would leave the
                    // text unchanged, so reading it is right.
                    if (wrong == '=' && at >= plain.size() - 2)
                        continue; // padding may stand there
                    QByteArray broken = plain;
                    broken[at] = wrong;
                    if (Base64::decodeStrict(broken, true))
                        QFAIL(qPrintable(u"size %1: %2 at %3 was read"_qs.arg(size).arg(int(uchar(wrong))).arg(at)));
                }
            }
        }
    }
};

// Runs with a QCoreApplication and needs no display. The .moc file has to be included after the
// class because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCardJson)
#include "tst_cardjson.moc"
