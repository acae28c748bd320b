// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/importing/CardImport.h"
#include "services/importing/CatimaShareLink.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace tessera;

using namespace Qt::StringLiterals;

namespace {

// Checks share links in both directions against a Java program run as a child process. Cards
// become links that the program splits into fields, and fields become links that
// CatimaShareLink::read turns into cards. Either way a card's fields travel on one line as six hex
// texts separated by single spaces, in the order store, note, card number, barcode type, charset,
// colour. Two further tests send a card through Tessera's own writer and reader, and check that
// both sides refuse the same broken links.
const QString catimaLinks = QStringLiteral(TESSERA_CATIMA_LINKS_JAVA);

// Every card gets the same background colour, which the Java test later expects as one fixed
// number, so changing it here means changing that number too.
CardStyle card(const QString &title, const QString &organization, const QString &value,
               BarcodeFormat format = BarcodeFormat::qr)
{
    CardStyle made;
    made.title = title;
    made.organizationName = organization;
    made.barcodeValue = value;
    made.barcodeFormat = format;
    made.backgroundColorHex = u"#C8102E"_s;
    return made;
}

// Hex keeps a text with spaces, line breaks or non-ASCII letters as one field of a space-separated
// line. An empty text becomes an empty field, not a missing one.
QString hex(const QString &text)
{
    return QString::fromLatin1(text.toUtf8().toHex());
}

QString unhex(const QString &text)
{
    return QString::fromUtf8(QByteArray::fromHex(text.toLatin1()));
}

// Runs CatimaShareLinks.java with `lines` on its standard input; returns its output lines.
QStringList runJava(const QStringList &arguments, const QStringList &lines)
{
    QProcess java;
    java.start(u"java"_s, QStringList{catimaLinks} + arguments);
    java.write((lines.join(u'\n') + u'\n').toUtf8());
    // Closing the channel sends end of input; a program that reads to the end would otherwise wait
    // until the timeout.
    java.closeWriteChannel();
    // A java that cannot start, runs past two minutes or exits with an error ends as an empty
    // list, which the callers' checks on size or first value turn into a test failure.
    if (!java.waitForFinished(120000) || java.exitCode() != 0) {
        qWarning("%s", java.readAllStandardError().constData());
        return {};
    }
    return QString::fromUtf8(java.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

/// Catima's share links, written by Tessera and read by Catima's own decoding (java.net's
/// URLDecoder on the fragment, as Catima reads it), and written by Catima's encoding and read by
/// Tessera.
class TestCatimaShareLink : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // A skip in initTestCase skips the whole class, including the round trip that needs no
        // java.
        if (QStandardPaths::findExecutable(u"java"_s).isEmpty())
            QSKIP("java is not installed (Debian package openjdk-17-jdk-headless, scripts/install-deps.sh)");
    }

    void catimaReadsTheLinkOfEveryCard()
    {
        const QList<CardStyle> cards{
            card(u"Lidl Plus"_s, u"Lidl"_s, u"4001234567890"_s, BarcodeFormat::code128),
            card(u"Librăria Cărturești"_s, u"Șoseaua Ștefan"_s, u"ȘȚ-123"_s),
            card(u"☕ Cafenea 🍩"_s, QString(), u"emoji-🍩"_s, BarcodeFormat::pdf417),
            card(u"A & B = C #1"_s, u"x=1&y=2#z"_s, u"+ 100% off&more=yes#"_s, BarcodeFormat::aztec),
            card(u"  "_s, u"Doar organizația"_s, u"  spaces  "_s),
            card(QString(), QString(), u"numai cod"_s),
        };
        QStringList links;
        for (const CardStyle &each : cards) {
            const std::optional<QString> made = CatimaShareLink::link(each);
            QVERIFY(made);
            QVERIFY(made->startsWith(u"https://catima.app/share#"_s));
            QVERIFY(CatimaShareLink::isShareLink(*made));
            links.append(*made);
        }
        const QStringList read = runJava({u"read"_s}, links);
        QCOMPARE(read.size(), cards.size());
        for (qsizetype i = 0; i < cards.size(); ++i) {
            const CardStyle &each = cards.at(i);
            // Splitting keeps empty parts, so a card without an organization still gives six
            // fields, the second one empty.
            const QStringList fields = read.at(i).split(u' ');
            QCOMPARE(fields.size(), 6);
            // The store name falls back from title to organization to barcode value, passing over
            // blank ones: the title of two spaces gives „Doar organizația”, and the card with
            // neither gives „numai cod”. The chosen text is compared untrimmed.
            const QString store = !each.title.trimmed().isEmpty() ? each.title
                : !each.organizationName.trimmed().isEmpty()      ? each.organizationName
                                                                  : each.barcodeValue;
            QCOMPARE(unhex(fields.at(0)), store);
            QCOMPARE(unhex(fields.at(1)), each.organizationName);
            QCOMPARE(unhex(fields.at(2)), each.barcodeValue);
            QCOMPARE(unhex(fields.at(5)), u"-3665874"_s); // 0xFFC8102E as a signed 32-bit value
        }
        QCOMPARE(unhex(read.at(0).split(u' ').at(3)), u"CODE_128"_s);
        // An all-ASCII number is expected to carry ISO-8859-1, while ȘȚ-123 in the next check has
        // letters outside that charset and needs UTF-8.
        QCOMPARE(unhex(read.at(0).split(u' ').at(4)), u"ISO-8859-1"_s);
        QCOMPARE(unhex(read.at(1).split(u' ').at(4)), u"UTF-8"_s);
        QCOMPARE(unhex(read.at(2).split(u' ').at(3)), u"PDF_417"_s);

        // A card without a number has no link.
        QVERIFY(!CatimaShareLink::link(card(u"Fără cod"_s, {}, {})));
    }

    void readsTheLinksCatimaMakes_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("where");
        QTest::newRow("catima.app") << u"catima.app"_s << u"/share"_s << u"FRAGMENT"_s;
        QTest::newRow("thelastproject") << u"thelastproject.github.io"_s << u"/Catima/share"_s << u"FRAGMENT"_s;
        QTest::newRow("brarcher") << u"brarcher.github.io"_s << u"/loyalty-card-locker/share"_s << u"FRAGMENT"_s;
        QTest::newRow("old link, query") << u"brarcher.github.io"_s << u"/loyalty-card-locker/share"_s << u"QUERY"_s;
    }

    void readsTheLinksCatimaMakes()
    {
        QFETCH(QString, host);
        QFETCH(QString, path);
        QFETCH(QString, where);
        // The last field is a signed 32-bit ARGB colour: -16776961 is 0xFF0000FF, whose low 24
        // bits give the expected #0000FF.
        const QStringList fields{hex(u"Farmacia & Co = #1 ☕"_s),
                                 hex(u"o notă"_s),
                                 hex(u"ȘȚ 12+3"_s),
                                 hex(u"QR_CODE"_s),
                                 hex(u"UTF-8"_s),
                                 hex(u"-16776961"_s)};
        const QStringList links = runJava({u"write"_s, host, path, where}, {fields.join(u' ')});
        QCOMPARE(links.size(), 1);
        const auto read = CatimaShareLink::read(links.first());
        if (const auto *refusal = std::get_if<ImportFile::Refusal>(&read))
            QFAIL(qPrintable(CardImport::refusalText(*refusal)));
        const auto &contents = std::get<ImportFile::Contents>(read);
        QCOMPARE(contents.cards.size(), 1);
        const CardStyle &made = contents.cards.first();
        QCOMPARE(made.title, u"Farmacia & Co = #1 ☕"_s);
        QCOMPARE(made.barcodeValue, u"ȘȚ 12+3"_s);
        QCOMPARE(made.barcodeFormat, BarcodeFormat::qr);
        QCOMPARE(made.backgroundColorHex, u"#0000FF"_s);
        QCOMPARE(contents.counts.notes, 1); // a Catima note is counted, not kept
    }

    void roundTripKeepsTheCard()
    {
        const CardStyle original = card(u"Bibliotecă 📚"_s, u"Primăria"_s, u"A&B=C#D+E 100%"_s, BarcodeFormat::aztec);
        const auto read = CatimaShareLink::read(*CatimaShareLink::link(original));
        QVERIFY(std::holds_alternative<ImportFile::Contents>(read));
        // value(0) gives a default card if the list is empty, so the comparisons fail instead of
        // reading out of range. The organization is not compared because it travels as the note,
        // which reading counts but does not keep.
        const CardStyle &made = std::get<ImportFile::Contents>(read).cards.value(0);
        QCOMPARE(made.title, original.title);
        QCOMPARE(made.barcodeValue, original.barcodeValue);
        QCOMPARE(made.barcodeFormat, original.barcodeFormat);
        QCOMPARE(made.backgroundColorHex, original.backgroundColorHex);
    }

    void refusesWhatCatimaRefuses_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no cardid") << u"https://catima.app/share#store%3DA%26note%3D"_s << u"„cardid”"_s;
        QTest::newRow("empty cardid") << u"https://catima.app/share#store%3DA%26note%3D%26cardid%3D"_s
                                      << u"„cardid” nu are valoare"_s;
        QTest::newRow("empty store") << u"https://catima.app/share#store%3D%26note%3DB%26cardid%3D1"_s
                                     << u"„store” nu are valoare"_s;
        QTest::newRow("empty store, old link")
            << u"https://brarcher.github.io/loyalty-card-locker/share?store=&note=&cardid=1"_s
            << u"„store” nu are valoare"_s;
        // A note may be empty, as in a link made from a card without an organization, but its key
        // must be present.
        QTest::newRow("no note") << u"https://catima.app/share#store%3DA%26cardid%3D1"_s << u"„note”"_s;
        QTest::newRow("another host") << u"https://example.org/share#store%3DA%26note%3D%26cardid%3D1"_s
                                      << u"nu este un link"_s;
        QTest::newRow("another path") << u"https://catima.app/other#store%3DA%26note%3D%26cardid%3D1"_s
                                      << u"nu este un link"_s;
        // Decoding the fragment once gives store=100%&note=&cardid=1. The percent left over is
        // followed by &n, which is no pair of hex digits, so the value cannot be decoded again and
        // the refusal is about the encoding.
        QTest::newRow("a stray percent") << u"https://catima.app/share#store%3D100%25%26note%3D%26cardid%3D1"_s
                                         << u"codificată"_s;
    }

    void refusesWhatCatimaRefuses()
    {
        QFETCH(QString, link);
        QFETCH(QString, reason);
        const auto read = CatimaShareLink::read(link);
        QVERIFY(std::holds_alternative<ImportFile::Refusal>(read));
        const QString text = CardImport::refusalText(std::get<ImportFile::Refusal>(read));
        QVERIFY2(text.contains(reason), qPrintable(text));
        // Catima refuses the same links.
        QCOMPARE(runJava({u"read"_s}, {link}).value(0), u"REFUSED"_s);
    }
};

QTEST_GUILESS_MAIN(TestCatimaShareLink)
#include "tst_catimasharelink.moc"
