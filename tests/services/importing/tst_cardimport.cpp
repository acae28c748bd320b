// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/CardStore.h"
#include "services/importing/CardImport.h"
#include "tests/fixtures/ImportFixtures.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace tessera;
using namespace tessera::PassFixtures;
using namespace tessera::ImportFixtures;
using namespace Qt::StringLiterals;

namespace {

QJsonObject passWith(const QString &message, const QString &format = u"PKBarcodeFormatQR"_s,
                     const QString &organization = u"Librăria"_s)
{
    QJsonObject pass = passJson(message);
    pass[u"organizationName"_s] = organization;
    pass[u"barcodes"_s] = QJsonArray{
        QJsonObject{{u"format"_s, format}, {u"message"_s, message}, {u"messageEncoding"_s, u"iso-8859-1"_s}}};
    return pass;
}

QByteArray passOnly(const QJsonObject &pass)
{
    return zipArchive({{u"pass.json"_s, QJsonDocument(pass).toJson()}});
}

/// A version 1 export as the first Catima versions wrote it: the card table alone.
const QByteArray catimaVersion1 = "_id,store,note,cardid,barcodetype,headercolor,headertextcolor,starstatus\r\n"
                                  "1,Cinema,,C-1,QR_CODE,-65536,-1,0\r\n"_ba;

const QByteArray catimaCsv = "2\r\n\r\n_id\r\n\r\n_id,store,note,validfrom,expiry,balance,balancetype,cardid,barcodeid,"
                             "barcodetype,barcodeencoding,headercolor,starstatus,lastused,archive\r\n"
                             "1,Cinema,,,,0,,C-1,,QR_CODE,,-65536,0,0,0\r\n"
                             "2,Piscina,o notă,,,0,,P-2,,EAN_13,,,0,0,0\r\n"
                             "\r\ncardId,groupId\r\n"_ba;

} // namespace

class TestCardImport : public QObject
{
    Q_OBJECT

    TestSigner m_signer{u"Emitent Străin"_s};
    QTemporaryDir m_dir;
    int m_next = 0;

    /// Writes `bytes` as a new file named `name` and returns its path.
    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString folder = m_dir.filePath(QString::number(++m_next));
        QDir().mkpath(folder);
        const QString path = folder + u'/' + name;
        if (!writeFile(path, bytes))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    QString freshStore()
    {
        const QString folder = m_dir.filePath(u"store%1"_s.arg(++m_next));
        QDir().mkpath(folder);
        return folder;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    /// Files are recognised by what they hold, whatever their names say.
    void importsEachKindByContent_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("titles");
        QList<ArchiveEntry> content = contentFiles(passWith(u"111"_s));
        content.append({u"logo.png"_s, png(qRgb(1, 2, 3))});
        content.append({u"de.lproj/pass.strings"_s, "\"a\" = \"b\";"_ba});
        QList<ArchiveEntry> entries = signedFiles(content, m_signer);
        entries.prepend({u"de.lproj/"_s, {}});
        QTest::newRow("signed-pass-from-unknown-issuer")
            << zipArchive(entries) << u"BOARDING.PKPASS"_s << QStringList{u"Librăria"_s};
        QTest::newRow("pass-json-only-named-zip")
            << passOnly(passWith(u"222"_s)) << u"card.zip"_s << QStringList{u"Librăria"_s};
        QTest::newRow("bundle") << zipArchive(
            {{u"a.pkpass"_s, passOnly(passWith(u"1"_s, u"PKBarcodeFormatQR"_s, u"A"_s))},
             {u"B.PKPASS"_s, goodPass(m_signer, passWith(u"2"_s, u"PKBarcodeFormatQR"_s, u"B"_s))}})
                                << u"passes.pkpasses"_s << QStringList{u"A"_s, u"B"_s};
        // Zipped by hand on a Mac: the archiver's resource-fork copies are no passes.
        QTest::newRow("bundle-zipped-on-a-mac")
            << zipArchive({{u"a.pkpass"_s, passOnly(passWith(u"1"_s, u"PKBarcodeFormatQR"_s, u"A"_s))},
                           {u"__MACOSX/"_s, {}},
                           {u"__MACOSX/._a.pkpass"_s, "\0\5\26\7 resource fork"_ba},
                           {u"._a.pkpass"_s, "\0\5\26\7"_ba}})
            << u"Passes.zip"_s << QStringList{u"A"_s};
        QTest::newRow("catima-export") << zipArchive(
            {{u"catima.csv"_s, catimaCsv}, {u"card_1_icon.png"_s, png(qRgb(9, 9, 9))}})
                                       << u"catima.pkpass"_s << QStringList{u"Cinema"_s, u"Piscina"_s};
        // Catima also imports its catima.csv alone, and exports of format version 1.
        QTest::newRow("bare-catima-csv") << catimaCsv << u"copie.txt"_s << QStringList{u"Cinema"_s, u"Piscina"_s};
        QTest::newRow("bare-catima-version-1") << catimaVersion1 << u"catima.csv"_s << QStringList{u"Cinema"_s};
        QTest::newRow("catima-version-1-export")
            << zipArchive({{u"catima.csv"_s, catimaVersion1}}) << u"catima.zip"_s << QStringList{u"Cinema"_s};
    }
    void importsEachKindByContent()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QFETCH(QStringList, titles);
        CardStore store(freshStore());
        const auto outcome = CardImport::apply(store, CardImport::readFiles({file(name, bytes)}));
        QVERIFY2(outcome.refused.isEmpty(), qPrintable(CardImport::failureLines(outcome).join(u'\n')));
        QStringList stored;
        for (const CardStyle &card : store.cards())
            stored.append(card.title);
        QCOMPARE(stored, titles);
        QCOMPARE(outcome.counts.imported, titles.size());
        QCOMPARE(outcome.added.size(), titles.size());
        QCOMPARE(outcome.added.first(), store.cards().first().id);
        // What was imported is on disk.
        QVERIFY(CardStore(store.filePath().section(u'/', 0, -2)).cards() == store.cards());
    }

    void keepsLogosAndCountsWhatIsLost()
    {
        CardStore store(freshStore());
        const QByteArray icon = png(qRgb(9, 9, 9));
        const QByteArray zip = zipArchive({{u"catima.csv"_s, catimaCsv},
                                           {u"card_1_icon.png"_s, icon},
                                           {u"card_2_front.png"_s, png(qRgb(1, 1, 1))},
                                           {u"card_2_back.png"_s, png(qRgb(2, 2, 2))}});
        const auto outcome = CardImport::apply(store, CardImport::readFiles({file(u"export.zip"_s, zip)}));
        QCOMPARE(store.cards().at(0).logoImageData, std::optional(icon));
        QVERIFY(!store.cards().at(1).logoImageData);
        QCOMPARE(outcome.counts.notes, 1);
        QCOMPARE(outcome.counts.pictures, 2);
        QCOMPARE(outcome.counts.convertedFormats, 1);
        QCOMPARE(outcome.counts.summary(),
                 u"2 carduri importate. Nu au fost păstrate: 1 notă, 2 fotografii de card. "
                 "1 cod de bare de alt tip a fost păstrat ca Code 128."_s);
    }

    /// Exports encrypted by libzip, by Catima (zip4j, which takes any password as UTF-8) and by 7-Zip
    /// (ASCII passwords only).
    void opensEncryptedExports_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QString>("archivePassword");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("imported");
        QTest::addColumn<QString>("message");
        const QString secret = u"parolă secretă"_s;
        QTest::newRow("right-password") << u"libzip"_s << secret << secret << 2 << QString();
        QTest::newRow("wrong-password") << u"libzip"_s << secret << u"alta"_s << 0 << u"parola nu este bună"_s;
        QTest::newRow("no-password") << u"libzip"_s << secret << QString() << 0 << u"criptată"_s;
        QTest::newRow("catima-right-password") << u"catima"_s << secret << secret << 2 << QString();
        QTest::newRow("catima-wrong-password")
            << u"catima"_s << secret << u"parola secreta"_s << 0 << u"parola nu este bună"_s;
        QTest::newRow("7z-right-password") << u"7z"_s << u"secret"_s << u"secret"_s << 2 << QString();
    }
    void opensEncryptedExports()
    {
        QFETCH(QString, writer);
        QFETCH(QString, archivePassword);
        QFETCH(QString, password);
        QFETCH(int, imported);
        QFETCH(QString, message);
        const QList<ArchiveEntry> entries{{u"catima.csv"_s, catimaCsv}, {u"card_1_icon.png"_s, png(qRgb(5, 5, 5))}};
        QByteArray zip;
        if (writer == u"libzip") {
            zip = encryptedZip(entries, archivePassword);
        } else {
            const Peer peer = writer == u"7z" ? Peer::sevenZip : Peer::catima;
            if (const QString missing = peerMissing(peer); !missing.isEmpty())
                QSKIP(qPrintable(missing));
            zip = peerArchive(peer, entries, archivePassword, {u"-mem=AES256"_s});
        }
        CardStore store(freshStore());
        const auto outcome = CardImport::apply(store, CardImport::readFiles({file(u"catima.zip"_s, zip)}, password));
        const QStringList failures = CardImport::failureLines(outcome, u"Dați parola cu --password."_s);
        QCOMPARE(outcome.counts.imported, imported);
        QCOMPARE(store.cards().size(), imported);
        if (message.isEmpty()) {
            QVERIFY(failures.isEmpty());
            QVERIFY(store.cards().first().logoImageData.has_value());
            return;
        }
        QCOMPARE(failures.size(), 1);
        QVERIFY2(failures.first().startsWith(u"„catima.zip”: "_s), qPrintable(failures.first()));
        QVERIFY2(failures.first().contains(message), qPrintable(failures.first()));
        QVERIFY2(failures.first().endsWith(u"Dați parola cu --password."_s), qPrintable(failures.first()));
    }

    /// A duplicate is a card with the title and organisation (trimmed, without regard to case or
    /// diacritics) and the exact barcode value and format of a card already there, or of one
    /// imported before it in the same run. Stores that number their cards alike stay apart, and a
    /// second import of the same files adds nothing, cards without a barcode included.
    void skipsDuplicates()
    {
        CardStore store(freshStore());
        const QByteArray threeStores
            = "2\r\n\r\n_id\r\n\r\n_id,store,note,validfrom,expiry,balance,balancetype,cardid,barcodeid,"
              "barcodetype,barcodeencoding,headercolor,starstatus,lastused,archive\r\n"
              "1,Biblioteca,,,,0,,12345,,CODE_128,,,0,0,0\r\n"
              "2,Sala de forță,,,,0,,12345,,CODE_128,,,0,0,0\r\n"
              "3,Farmacia,,,,0,,12345,,CODE_128,,,0,0,0\r\n"
              "4, FARMACIA ,,,,0,,12345,,CODE_128,,,0,0,0\r\n" // the one before, in capitals
              "\r\ncardId,groupId\r\n"_ba;
        QJsonObject noBarcode = passWith(QString());
        noBarcode.remove(u"barcodes"_s);
        const QStringList files{file(u"catima.zip"_s, zipArchive({{u"catima.csv"_s, threeStores}})),
                                file(u"bilet.pkpass"_s, passOnly(noBarcode)),
                                file(u"valoare.pkpass"_s, passOnly(passWith(u"222"_s)))};
        const auto first = CardImport::apply(store, CardImport::readFiles(files));
        QCOMPARE(first.counts.imported, 5);
        QCOMPARE(first.counts.duplicates, 1);
        QStringList titles;
        for (const CardStyle &card : store.cards())
            titles.append(card.title);
        QCOMPARE(titles.mid(0, 3), (QStringList{u"Biblioteca"_s, u"Sala de forță"_s, u"Farmacia"_s}));

        const auto second = CardImport::apply(store, CardImport::readFiles(files));
        QCOMPARE(second.counts.imported, 0);
        QCOMPARE(second.counts.duplicates, 6);
        QCOMPARE(store.cards().size(), 5);

        // The same card with a value that differs by a space, or in another format, is another card.
        const auto third = CardImport::apply(
            store,
            CardImport::readFiles(
                {file(u"spatiu.pkpass"_s, passOnly(passWith(u" 222"_s))),
                 file(u"format.pkpass"_s, passOnly(passWith(u"222"_s, u"PKBarcodeFormatCode128"_s)))}));
        QCOMPARE(third.counts.imported, 2);
        QCOMPARE(third.counts.summary(), u"2 carduri importate."_s);
    }

    /// Each refused file changes nothing: cards.json stays byte for byte as it was, and the other
    /// files of the run are still imported.
    void hostileFilesChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        const QByteArray good = goodPass(m_signer, passWith(u"9"_s));
        QTest::newRow("truncated") << good.left(good.size() / 2) << u"ZIP"_s;
        QByteArray noise(4096, Qt::Uninitialized);
        QRandomGenerator(7).fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
        QTest::newRow("random-bytes") << noise << u"nu este un pass"_s;
        QTest::newRow("random-after-zip-signature") << "PK\x03\x04"_ba + noise << u"ZIP"_s;
        const QByteArray bomb = zipArchive(contentFiles(passWith(u"9"_s))
                                           + QList<ArchiveEntry>{{u"logo.png"_s, QByteArray(20 << 20, '\0')}});
        QTest::newRow("bomb-lying-about-its-size") << withDeclaredSize(bomb, u"logo.png"_s, 1000) << u"mărime"_s;
        QTest::newRow("bomb-declaring-4-GiB") << withDeclaredSize(bomb, u"logo.png"_s, 0xFFFFFF00u) << u"MiB"_s;
        QTest::newRow("bomb-in-a-bundle")
            << zipArchive({{u"ok.pkpass"_s, good}, {u"bomb.pkpass"_s, withDeclaredSize(bomb, u"logo.png"_s, 1000)}})
            << u"„bomb.pkpass” din pachet"_s;
        QTest::newRow("parent-name") << zipArchive({{u"pass.json"_s, "{}"_ba}, {u"../../cards.json"_s, "[]"_ba}})
                                     << u"„../../cards.json”"_s;
        QTest::newRow("parent-in-folder")
            << zipArchive({{u"catima.csv"_s, catimaCsv}, {u"a/../b.png"_s, "x"_ba}}) << u"cale"_s;
        QTest::newRow("absolute-name") << zipArchive({{u"catima.csv"_s, catimaCsv}, {u"/etc/x"_s, "x"_ba}})
                                       << u"cale"_s;
        QTest::newRow("bad-pass-json") << zipArchive({{u"pass.json"_s, "{\"a\":"_ba}}) << u"pass.json"_s;
        QTest::newRow("catima-version-3") << zipArchive({{u"catima.csv"_s, "3\r\n\r\n_id\r\n"_ba}}) << u"versiunea 3"_s;
        QTest::newRow("zip-of-nothing-known") << zipArchive({{u"readme.txt"_s, "x"_ba}}) << u"nici pass.json"_s;
        QTest::newRow("text-that-is-no-export") << "Cardurile mele\n1,2,3\n"_ba << u"nu este un pass"_s;
        QTest::newRow("bare-catima-csv-without-cardid") << "_id,store\r\n1,Cinema\r\n"_ba << u"„cardid”"_s;
    }
    void hostileFilesChangeNothing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        const QString folder = freshStore();
        {
            CardStore store(folder);
            CardStyle card;
            card.title = u"Deja aici"_s;
            card.barcodeValue = u"1"_s;
            store.upsert(card);
        }
        const QString cardsJson = folder + u"/cards.json"_s;
        const QByteArray before = fileBytes(cardsJson);
        QVERIFY(!before.isEmpty());

        CardStore store(folder);
        const auto outcome = CardImport::apply(store, CardImport::readFiles({file(u"rău.pkpass"_s, bytes)}));
        QCOMPARE(outcome.counts.failedFiles, 1);
        QCOMPARE(outcome.counts.imported, 0);
        const QString line = CardImport::failureLines(outcome).value(0);
        QVERIFY2(line.contains(reason), qPrintable(line));
        QVERIFY(!line.contains(u'\n'));
        QCOMPARE(fileBytes(cardsJson), before);
        QCOMPARE(store.cards().size(), 1);

        // Beside a good file, the refused one still adds nothing and the good one is imported.
        const auto mixed = CardImport::apply(
            store,
            CardImport::readFiles({file(u"rău.zip"_s, bytes), file(u"bun.pkpass"_s, passOnly(passWith(u"77"_s)))}));
        QCOMPARE(mixed.counts.failedFiles, 1);
        QCOMPARE(mixed.counts.imported, 1);
        QCOMPARE(CardStore(folder).cards().size(), 2);
    }

    void refusesAFileThatIsNotThere()
    {
        CardStore store(freshStore());
        const auto outcome = CardImport::apply(store, CardImport::readFiles({m_dir.filePath(u"lipsă.pkpass"_s)}));
        QCOMPARE(CardImport::failureLines(outcome), QStringList{u"„lipsă.pkpass”: fișierul nu există"_s});
        QVERIFY(!QFile::exists(store.filePath()));
    }

    /// One range for the whole run: each file a thousand steps, a bundle's passes within its file,
    /// never going back. Stopping in the middle of a file leaves it, and every file after it, unread.
    void readsFilesWithProgressAndStops()
    {
        QList<ArchiveEntry> passes;
        for (int n = 1; n <= 4; ++n)
            passes.append({u"%1.pkpass"_s.arg(n), passOnly(passWith(QString::number(n)))});
        const QStringList paths{file(u"b.pkpasses"_s, zipArchive(passes)),
                                file(u"c.pkpass"_s, passOnly(passWith(u"9"_s)))};
        QList<int> told;
        QSet<int> totals;
        const auto all = CardImport::readFiles(paths, {}, [&](int done, int total) {
            told.append(done);
            totals.insert(total);
            return true;
        });
        QCOMPARE(all.size(), 2);
        QCOMPARE(totals, QSet<int>{2 * CardImport::fileSteps});
        QCOMPARE(told, (QList<int>{0, 250, 500, 750, 1000, 1000, 1000, 2000, 2000}));

        const auto stopped = CardImport::readFiles(paths, {}, [](int done, int) { return done < 500; });
        QCOMPARE(stopped.size(), 1);
        const auto *refusal = std::get_if<ImportFile::Refusal>(&stopped.first().contents);
        QVERIFY(refusal && refusal->stopped());
    }
};

QTEST_MAIN(TestCardImport)
#include "tst_cardimport.moc"
