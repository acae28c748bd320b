// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/importing/CardImport.h"
#include "services/importing/ImportFile.h"
#include "services/importing/LogoCheck.h"
#include "tests/fixtures/ImportFixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <algorithm>

using namespace tessera;
using namespace tessera::PassFixtures;
using namespace tessera::ImportFixtures;
using namespace Qt::StringLiterals;

namespace {

QByteArray passJsonBytes(const QString &title = u"Librăria"_s)
{
    QJsonObject pass = passJson(title);
    pass[u"logoText"_s] = title;
    return QJsonDocument(pass).toJson();
}

QByteArray passOf(const QList<ArchiveEntry> &entries)
{
    return zipArchive(QList<ArchiveEntry>{{u"pass.json"_s, passJsonBytes()}} + entries);
}

/// `archive` with the stored data of entry `name` overwritten at its start, so that inflating it
/// fails at once: whoever inflates it refuses the archive as damaged.
QByteArray withDamagedData(QByteArray archive, const QString &name)
{
    const qsizetype at = entryDataOffset(archive, name);
    if (at < 0)
        qFatal("no entry %s", qPrintable(name));
    archive.replace(at, 16, QByteArray(16, '\xFF'));
    return archive;
}

/// A bundle holding `count` copies of `pass`.
QByteArray bundleOf(const QByteArray &pass, int count)
{
    QList<ArchiveEntry> entries;
    for (int n = 1; n <= count; ++n)
        entries.append({u"%1.pkpass"_s.arg(n), pass});
    return zipArchive(entries);
}

const QByteArray catimaTable = "2\r\n\r\n_id\r\n\r\n_id,store,cardid,barcodetype\r\n"
                               "1,Cinema,C-1,QR_CODE\r\n2,Piscina,P-2,QR_CODE\r\n3,Teatru,T-3,QR_CODE\r\n"_ba;

ImportFile::Contents readAll(const QByteArray &bytes, const ImportFile::Progress &progress = {})
{
    auto read = ImportFile::read(bytes, {}, progress);
    if (auto *refusal = std::get_if<ImportFile::Refusal>(&read))
        qFatal("refused: %s", qPrintable(CardImport::refusalText(*refusal)));
    return std::get<ImportFile::Contents>(std::move(read));
}

QString reasonOf(const QByteArray &bytes, const ImportFile::Progress &progress = {})
{
    const auto read = ImportFile::read(bytes, {}, progress);
    const auto *refusal = std::get_if<ImportFile::Refusal>(&read);
    return refusal ? CardImport::refusalText(*refusal) : u"(imported)"_s;
}

} // namespace

class TestImportFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    /// What goes wrong is said in Romanian words, for the archive and for pass.json alike.
    void refusesInRomanian_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        const QByteArray good = passOf({{u"logo.png"_s, png(qRgb(1, 2, 3))}});
        QTest::newRow("text") << "Cardurile mele\n"_ba
                              << u"nu este un pass, un pachet de pass-uri sau un export Catima"_s;
        const QString cut = u"arhiva ZIP este trunchiată sau deteriorată: cuprinsul de la sfârșitul ei lipsește"_s;
        QTest::newRow("cut-in-half") << good.left(good.size() / 2) << cut;
        QTest::newRow("cut-after-20-bytes") << good.left(20) << u"arhiva ZIP este trunchiată"_s;
        QByteArray renamed = good;
        renamed[30] = 'P'; // the local header's "pass.json", not the directory's
        QTest::newRow("headers-disagree")
            << renamed << u"arhiva ZIP este deteriorată: cuprinsul ei nu se potrivește cu fișierele din ea"_s;
        QTest::newRow("damaged-data") << withDamagedData(good, u"pass.json"_s)
                                      << u"un fișier din arhivă este deteriorat: „pass.json”"_s;
        QTest::newRow("larger-than-declared")
            << withDeclaredSize(good, u"pass.json"_s, 10)
            << u"un fișier din arhivă are altă mărime decât cea declarată: „pass.json”"_s;
        QTest::newRow("pass-json-too-deeply-nested")
            << zipArchive({{u"pass.json"_s, "{\"a\": "_ba + QByteArray(5000, '[') + QByteArray(5000, ']') + "}"_ba}})
            << u"pass.json nu este JSON valid: are prea multe niveluri de obiecte și liste unele în altele (la octetul 1030)"_s;
        QTest::newRow("pass-json-not-utf-8")
            << zipArchive({{u"pass.json"_s, "{\"logoText\": \"\xC3\x28\"}"_ba}})
            << u"pass.json nu este JSON valid: textul nu este UTF-8 valid (la octetul 14)"_s;
        QTest::newRow("pass-json-truncated") << zipArchive({{u"pass.json"_s, passJsonBytes().chopped(40)}})
                                             << u"pass.json este trunchiat: se termină în mijlocul textului JSON"_s;
        QTest::newRow("encrypted-pass") << encryptedZip({{u"pass.json"_s, passJsonBytes()}}, u"x"_s)
                                        << u"pass-ul este criptat, iar pass-urile criptate nu pot fi importate"_s;
        QTest::newRow("cut-pass-in-bundle") << zipArchive({{u"a.pkpass"_s, good}, {u"b.pkpass"_s, good.left(200)}})
                                            << u"„b.pkpass” din pachet: "_s + cut;
        QTest::newRow("bundled-pass-without-pass-json")
            << zipArchive({{u"a.pkpass"_s, zipArchive({{u"logo.png"_s, png(qRgb(1, 2, 3))}})}})
            << u"„a.pkpass” din pachet: lipsește pass.json"_s;
        QTest::newRow("catima-not-utf-8") << zipArchive({{u"catima.csv"_s, "_id,store,cardid\r\n1,Caf\xE9,1\r\n"_ba}})
                                          << u"catima.csv nu poate fi citit: textul nu este UTF-8"_s;
        // Nothing but pass.json is inflated before pass.json is read: the damaged logo is not seen.
        QTest::newRow("bad-pass-json-before-damaged-logo") << withDamagedData(
            zipArchive({{u"pass.json"_s, "[]"_ba}, {u"logo.png"_s, png(qRgb(1, 2, 3))}}), u"logo.png"_s)
                                                           << u"pass.json nu este un obiect JSON"_s;
        QTest::newRow("damaged-logo") << withDamagedData(good, u"logo.png"_s)
                                      << u"un fișier din arhivă este deteriorat: „logo.png”"_s;
        QTest::newRow("catima-version-before-damaged-icon")
            << withDamagedData(
                   zipArchive({{u"catima.csv"_s, "3\r\n\r\n_id\r\n"_ba}, {u"card_1_icon.png"_s, png(qRgb(1, 2, 3))}}),
                   u"card_1_icon.png"_s)
            << u"versiunea 3 a exportului Catima nu este cunoscută (se citesc versiunile 1 și 2)"_s;
    }
    void refusesInRomanian()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QCOMPARE(reasonOf(bytes), reason);
    }

    /// A pass keeps its best logo that passes LogoCheck; one that declares more than a logo may
    /// have is never inflated (its data here is damaged: inflating it would refuse the pass).
    void keepsTheBestLogoThatPasses_data()
    {
        QTest::addColumn<QByteArray>("pass");
        QTest::addColumn<QByteArray>("logo"); // empty: none
        QTest::addColumn<int>("dropped");
        const QByteArray one = png(qRgb(1, 1, 1));
        const QByteArray two = png(qRgb(2, 2, 2));
        const QByteArray three = png(qRgb(3, 3, 3));
        QTest::newRow("3x-first") << passOf({{u"logo.png"_s, one}, {u"logo@2x.png"_s, two}, {u"logo@3x.png"_s, three}})
                                  << three << 0;
        QTest::newRow("localised-3x-not-read")
            << passOf({{u"logo.png"_s, one}, {u"logo@2x.png"_s, two}, {u"de.lproj/logo@3x.png"_s, three}}) << two << 0;
        QTest::newRow("too-wide-3x-then-2x")
            << passOf({{u"logo@2x.png"_s, two}, {u"logo@3x.png"_s, smallPng(qRgb(3, 3, 3), LogoCheck::maxSide + 1, 2)}})
            << two << 0;
        QTest::newRow("not-a-picture") << passOf({{u"logo.png"_s, "<svg/>"_ba}}) << QByteArray() << 1;
        QTest::newRow("8-MiB-never-inflated")
            << withDamagedData(passOf({{u"logo.png"_s, QByteArray(8 << 20, '\0')}}), u"logo.png"_s) << QByteArray()
            << 1;
        QTest::newRow("large-3x-never-inflated-then-1x") << withDamagedData(
            passOf({{u"logo.png"_s, one}, {u"logo@3x.png"_s, QByteArray(2 << 20, '\0')}}), u"logo@3x.png"_s)
                                                         << one << 0;
    }
    void keepsTheBestLogoThatPasses()
    {
        QFETCH(QByteArray, pass);
        QFETCH(QByteArray, logo);
        QFETCH(int, dropped);
        const ImportFile::Contents contents = readAll(pass);
        QCOMPARE(contents.cards.size(), 1);
        QCOMPARE(contents.cards.first().logoImageData.value_or(QByteArray()), logo);
        QCOMPARE(contents.counts.droppedLogos, dropped);
    }

    /// A bundle of 300 passes, each with an 8 MiB "logo" of zeros: every card is imported without
    /// it, and not one logo is inflated (their data is damaged: inflating one would refuse the file).
    void bundleOfOversizedLogos()
    {
        const QByteArray pass = withDamagedData(passOf({{u"logo.png"_s, QByteArray(8 << 20, '\0')}}), u"logo.png"_s);
        const ImportFile::Contents contents = readAll(bundleOf(pass, 300));
        QCOMPARE(contents.cards.size(), 300);
        QVERIFY(std::none_of(contents.cards.cbegin(), contents.cards.cend(),
                             [](const CardStyle &card) { return card.logoImageData.has_value(); }));
        QCOMPARE(contents.counts.droppedLogos, 300);
        ImportCounts counts = contents.counts;
        counts.imported = 300;
        QCOMPARE(counts.summary(),
                 u"300 de carduri importate. 300 de logouri nu au fost păstrate (nu sunt poze sau sunt prea mari)."_s);
    }

    /// All that a bundle and its passes read and inflate is held to one budget: passes of 8 MiB
    /// each stop the file once the whole passes it, however small the bundle.
    void oneBudgetForABundle()
    {
        QByteArray json = passJsonBytes();
        json.insert(json.lastIndexOf('}'), QByteArray(8 * 1024 * 1024 - 1024 - json.size(), ' '));
        const QByteArray pass = zipArchive({{u"pass.json"_s, json}});
        const int count = int(ZipLimits::importedFile().bytes / json.size()) + 2;
        const QByteArray bundle = bundleOf(pass, count);
        QVERIFY(bundle.size() < 1024 * 1024);
        QCOMPARE(reasonOf(bundle),
                 u"fișierul cere la dezarhivare mai mult decât poate cere un fișier importat: peste 512 MiB citiți "
                 u"și dezarhivați sau peste 20000 de fișiere citite"_s);
    }

    /// An export inflates catima.csv and then only the icons of its cards: an icon of no card, one
    /// that declares too much (both damaged here) are never inflated; one that is no picture is left
    /// out and counted.
    void catimaIconsAsTheTableNamesThem()
    {
        const QByteArray icon = png(qRgb(9, 9, 9));
        QByteArray zip = zipArchive({{u"catima.csv"_s, catimaTable},
                                     {u"card_1_icon.png"_s, icon},
                                     {u"card_2_icon.png"_s, QByteArray(2 << 20, '\0')},
                                     {u"card_3_icon.png"_s, "GIF89a but not really"_ba},
                                     {u"card_9_icon.png"_s, png(qRgb(1, 1, 1))}});
        zip = withDamagedData(withDamagedData(zip, u"card_2_icon.png"_s), u"card_9_icon.png"_s);
        const ImportFile::Contents contents = readAll(zip);
        QCOMPARE(contents.cards.size(), 3);
        QCOMPARE(contents.cards.at(0).logoImageData, std::optional(icon));
        QVERIFY(!contents.cards.at(1).logoImageData);
        QVERIFY(!contents.cards.at(2).logoImageData);
        QCOMPARE(contents.counts.droppedLogos, 2);
    }

    /// Progress is told per pass of a bundle and per icon of an export; returning false stops the
    /// file there, refused as stopped.
    void reportsProgressAndStops_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("stopAt"); // -1: never
        QTest::addColumn<QStringList>("calls");
        const QByteArray pass = passOf({});
        const QByteArray bundle = bundleOf(pass, 3);
        const QByteArray catima = zipArchive({{u"catima.csv"_s, catimaTable},
                                              {u"card_1_icon.png"_s, png(qRgb(1, 1, 1))},
                                              {u"card_3_icon.png"_s, png(qRgb(3, 3, 3))},
                                              {u"card_7_icon.png"_s, png(qRgb(7, 7, 7))}});
        QTest::newRow("pass") << pass << -1 << QStringList{u"0/1"_s, u"1/1"_s};
        QTest::newRow("bare-catima-csv") << catimaTable << -1 << QStringList{u"0/1"_s, u"1/1"_s};
        QTest::newRow("bundle") << bundle << -1 << QStringList{u"0/3"_s, u"1/3"_s, u"2/3"_s, u"3/3"_s};
        // The table, then the icons its cards name; the icon of no card counts at the end.
        QTest::newRow("catima") << catima << -1 << QStringList{u"0/4"_s, u"1/4"_s, u"2/4"_s, u"3/4"_s, u"4/4"_s};
        QTest::newRow("bundle-stopped") << bundle << 1 << QStringList{u"0/3"_s, u"1/3"_s};
        QTest::newRow("bundle-stopped-before-start") << bundle << 0 << QStringList{u"0/3"_s};
        QTest::newRow("catima-stopped") << catima << 2 << QStringList{u"0/4"_s, u"1/4"_s, u"2/4"_s};
    }
    void reportsProgressAndStops()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, stopAt);
        QFETCH(QStringList, calls);
        QStringList told;
        const auto read = ImportFile::read(bytes, {}, [&](int done, int total) {
            told.append(u"%1/%2"_s.arg(done).arg(total));
            return done != stopAt;
        });
        QCOMPARE(told, calls);
        const auto *refusal = std::get_if<ImportFile::Refusal>(&read);
        QCOMPARE(refusal != nullptr, stopAt >= 0);
        if (refusal) {
            QVERIFY(refusal->stopped());
            QCOMPARE(CardImport::refusalText(*refusal), u"citirea a fost oprită"_s);
        }
    }
};

QTEST_MAIN(TestImportFile)
#include "tst_importfile.moc"
