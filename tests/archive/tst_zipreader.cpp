// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "archive/ZipReader.h"
#include "tests/fixtures/ImportFixtures.h"
#include "tests/fixtures/PassFixtures.h"

#include <QLoggingCategory>
#include <QTest>

using namespace tessera;
using namespace tessera::ImportFixtures;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(tessera::ImportFixtures::Peer)
Q_DECLARE_METATYPE(tessera::FailureReason)

namespace {

const QByteArray under20Bytes = "2\r\n\r\n_id\r\n"_ba;

Result<QByteArray> readCsv(const QByteArray &archive, const QString &password)
{
    auto opened = ZipReader::open(archive, ZipLimits::collection(), password);
    if (auto *failure = std::get_if<Failure>(&opened))
        return *failure;
    return std::get<std::unique_ptr<ZipReader>>(opened)->read(u"catima.csv"_s);
}

/// Opens `archive` within the pass limits and reads every file in it; returns the first failure.
std::optional<Failure> readAll(const QByteArray &archive)
{
    auto opened = ZipReader::open(archive, ZipLimits::pass());
    if (auto *failure = std::get_if<Failure>(&opened))
        return *failure;
    ZipReader &reader = *std::get<std::unique_ptr<ZipReader>>(opened);
    for (const QString &name : reader.names()) {
        auto read = reader.read(name);
        if (auto *failure = std::get_if<Failure>(&read))
            return *failure;
    }
    return std::nullopt;
}

QList<ArchiveEntry> smallFiles()
{
    return {{u"pass.json"_s, R"({"formatVersion": 1})"_ba}, {u"icon.png"_s, QByteArray(2000, 'i')}};
}

} // namespace

class TestZipReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    /// Catima (zip4j) and 7-Zip write WinZip AES entries as AE-2: the CRC is left at 0 and the
    /// authentication code alone guards the data, stored or deflated, of any size.
    void readsWinZipAesOfOtherWriters_data()
    {
        QTest::addColumn<Peer>("peer");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("method");
        const QByteArray large = catimaCsvOf(300);
        const QByteArray tiny = catimaCsvOf(1);
        QTest::newRow("7z-aes256-large") << Peer::sevenZip << QStringList{u"-mem=AES256"_s} << u"secret"_s << large
                                         << 8;
        QTest::newRow("7z-aes256-tiny") << Peer::sevenZip << QStringList{u"-mem=AES256"_s} << u"secret"_s << tiny << 8;
        QTest::newRow("7z-aes128-large") << Peer::sevenZip << QStringList{u"-mem=AES128"_s} << u"secret"_s << large
                                         << 8;
        QTest::newRow("7z-aes128-tiny") << Peer::sevenZip << QStringList{u"-mem=AES128"_s} << u"secret"_s << tiny << 8;
        QTest::newRow("7z-aes256-stored")
            << Peer::sevenZip << QStringList{u"-mem=AES256"_s, u"-mm=Copy"_s} << u"secret"_s << large << 0;
        QTest::newRow("7z-aes256-under-20-bytes")
            << Peer::sevenZip << QStringList{u"-mem=AES256"_s} << u"secret"_s << under20Bytes << 0;
        // 7-Zip takes only ASCII passwords for a ZIP; Catima's zip4j takes any, as UTF-8.
        QTest::newRow("catima-diacritics-large") << Peer::catima << QStringList() << u"parolă țară"_s << large << 8;
        QTest::newRow("catima-diacritics-tiny") << Peer::catima << QStringList() << u"parolă țară"_s << tiny << 8;
    }
    void readsWinZipAesOfOtherWriters()
    {
        QFETCH(Peer, peer);
        QFETCH(QStringList, options);
        QFETCH(QString, password);
        QFETCH(QByteArray, content);
        QFETCH(int, method);
        if (const QString missing = peerMissing(peer); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        const QByteArray archive = peerArchive(peer, {{u"catima.csv"_s, content}}, password, options);
        const EntryFacts facts = entryFacts(archive, u"catima.csv"_s);
        QCOMPARE(facts.aesVersion, 2);
        QCOMPARE(facts.crc, 0u);
        QCOMPARE(facts.method, method);

        const auto read = readCsv(archive, password);
        const Failure *refused = std::get_if<Failure>(&read);
        QVERIFY2(!refused, refused ? qPrintable(failureCode(refused->reason) + u' ' + refused->detail) : "");
        QCOMPARE(std::get<QByteArray>(read), content);
    }

    /// Without the CRC, the password check and the authentication code are what refuse a wrong
    /// password and changed data.
    void refusesWrongPasswordAndChangedData_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("flip"); ///< the part of the entry whose byte is changed, if any
        QTest::addColumn<FailureReason>("reason");
        const QStringList deflated{u"-mem=AES256"_s};
        const QStringList stored{u"-mem=AES256"_s, u"-mm=Copy"_s};
        const FailureReason wrong = FailureReason::wrongPassword;
        const FailureReason changed = FailureReason::undecryptable;
        QTest::newRow("wrong-password-deflated") << deflated << u"Secret"_s << QString() << wrong;
        QTest::newRow("wrong-password-stored") << stored << u"secret "_s << QString() << wrong;
        QTest::newRow("changed-data-deflated") << deflated << u"secret"_s << u"data"_s << changed;
        QTest::newRow("changed-data-stored") << stored << u"secret"_s << u"data"_s << changed;
        QTest::newRow("changed-authentication-code") << deflated << u"secret"_s << u"code"_s << changed;
    }
    void refusesWrongPasswordAndChangedData()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, password);
        QFETCH(QString, flip);
        QFETCH(FailureReason, reason);
        if (const QString missing = peerMissing(Peer::sevenZip); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QByteArray archive = peerArchive(Peer::sevenZip, {{u"catima.csv"_s, catimaCsvOf(300)}}, u"secret"_s, options);
        const EntryFacts facts = entryFacts(archive, u"catima.csv"_s);
        QVERIFY(facts.dataOffset > 0);
        // The entry: 16 bytes of salt, 2 of password check, the encrypted bytes, 10 of code.
        if (flip == u"data")
            archive[facts.dataOffset + 18 + (facts.storedSize - 28) / 2] ^= 0x01;
        else if (flip == u"code")
            archive[facts.dataOffset + facts.storedSize - 1] ^= 0x80;

        const auto read = readCsv(archive, password);
        QVERIFY(std::holds_alternative<Failure>(read));
        const Failure &failure = std::get<Failure>(read);
        // A wrong password passes the two-byte check once in 65536 times; the code then fails.
        if (reason == FailureReason::wrongPassword)
            QVERIFY2(failure.reason == reason || failure.reason == FailureReason::undecryptable,
                     qPrintable(failureCode(failure.reason)));
        else
            QCOMPARE(failure.reason, reason);
        QCOMPARE(ZipReader::entryName(failure), u"catima.csv"_s);
    }

    /// Hostile or broken archives are refused by the first check that fails, and none of them is
    /// inflated past what its entries declare.
    void refusesBadArchives_data()
    {
        using R = FailureReason;
        using PassFixtures::zipArchive;
        QTest::addColumn<QByteArray>("archive");
        QTest::addColumn<FailureReason>("reason");
        QTest::addColumn<QString>("entry"); ///< the entry the failure names, if any
        const QList<ArchiveEntry> files = smallFiles();
        const QByteArray good = zipArchive(files);

        QTest::newRow("not-a-zip") << "Acesta nu este o arhivă."_ba << R::notAnArchive << QString();
        QTest::newRow("empty") << QByteArray() << R::notAnArchive << QString();
        QTest::newRow("cut-after-20-bytes") << good.left(20) << R::truncatedArchive << QString();
        QTest::newRow("cut-before-end-record") << good.chopped(10) << R::truncatedArchive << QString();
        QTest::newRow("over-10-MiB") << QByteArray(10 * 1024 * 1024 + 1, '\0') << R::archiveTooLarge << QString();
        QByteArray renamed = good;
        renamed[30] = 'P'; // the local header's "pass.json", not the directory's
        QTest::newRow("headers-disagree") << renamed << R::damagedArchive << QString();

        QList<ArchiveEntry> many = files;
        for (int i = 0; many.size() <= 64; ++i)
            many.append({u"extra%1.txt"_s.arg(i), "x"_ba});
        QTest::newRow("65-entries") << zipArchive(many) << R::tooManyEntries << QString();

        const auto withEntry = [&](const QString &name) {
            return zipArchive(files + QList<ArchiveEntry>{{name, "x"_ba}});
        };
        for (const QString &name : {u"../icon.png"_s, u".."_s, u"a/../b"_s, u"./a"_s, u"a//b"_s, u"images\\icon.png"_s,
                                    u"/etc/passwd"_s, u"C:icon.png"_s, u"icon\n.png"_s})
            QTest::addRow("unsafe %s", qPrintable(name)) << withEntry(name) << R::unsafeName << name;
        QTest::newRow("duplicate-name") << PassFixtures::withRenamedEntry(
            zipArchive(files + QList<ArchiveEntry>{{u"icoN.png"_s, "x"_ba}}), u"icoN.png"_s, u"icon.png"_s)
                                        << R::duplicateName << QString();

        // Zip bombs: a few KiB that inflate to 20 MiB while declaring 1000 bytes, and an entry that
        // declares close to 4 GiB.
        const QByteArray bomb = zipArchive(files + QList<ArchiveEntry>{{u"bomb.png"_s, QByteArray(20 << 20, '\0')}});
        QVERIFY(bomb.size() < 100 * 1024);
        QTest::newRow("bomb-declaring-small-size")
            << PassFixtures::withDeclaredSize(bomb, u"bomb.png"_s, 1000) << R::sizeMismatch << u"bomb.png"_s;
        QTest::newRow("bomb-declaring-huge-size")
            << PassFixtures::withDeclaredSize(good, u"icon.png"_s, 0xFFFFFF00u) << R::entryTooLarge << u"icon.png"_s;
        QTest::newRow("declaring-more-than-it-holds")
            << PassFixtures::withDeclaredSize(good, u"pass.json"_s, 4000) << R::sizeMismatch << u"pass.json"_s;
        QTest::newRow("honest-9-MiB-entry")
            << zipArchive(files + QList<ArchiveEntry>{{u"big.png"_s, QByteArray(9 << 20, 'a')}}) << R::entryTooLarge
            << u"big.png"_s;
        QList<ArchiveEntry> heavy = files;
        for (int i = 0; i < 5; ++i)
            heavy.append({u"heavy%1.png"_s.arg(i), QByteArray(7 << 20, 'b')});
        QTest::newRow("35-MiB-read-in-all") << zipArchive(heavy) << R::contentTooLarge << u"heavy4.png"_s;

        QByteArray damaged = good;
        const qsizetype data = PassFixtures::entryDataOffset(good, u"icon.png"_s);
        QVERIFY(data > 0);
        damaged[data + 8] = char(damaged[data + 8] ^ 0x5A);
        QTest::newRow("damaged-entry-data") << damaged << R::corruptEntry << u"icon.png"_s;
        QTest::newRow("encrypted-without-password")
            << zipArchive(files, u"secret"_s) << R::passwordNeeded << u"pass.json"_s;
    }
    void refusesBadArchives()
    {
        QFETCH(QByteArray, archive);
        QFETCH(FailureReason, reason);
        QFETCH(QString, entry);
        const std::optional<Failure> failure = readAll(archive);
        QVERIFY2(failure, "the archive was accepted");
        QVERIFY2(failure->reason == reason, qPrintable(failureCode(failure->reason) + u' ' + failure->detail));
        QCOMPARE(ZipReader::entryName(*failure), entry);
    }

    void readsWhatItIsAskedFor()
    {
        auto opened = ZipReader::open(PassFixtures::zipArchive(smallFiles()), ZipLimits::pass());
        ZipReader &reader = *std::get<std::unique_ptr<ZipReader>>(opened);
        QCOMPARE(reader.names(), (QStringList{u"pass.json"_s, u"icon.png"_s}));
        QCOMPARE(reader.declaredSize(u"icon.png"_s), 2000);
        QCOMPARE(reader.declaredSize(u"logo.png"_s), -1);
        QCOMPARE(std::get<QByteArray>(reader.read(u"icon.png"_s)), QByteArray(2000, 'i'));
        const auto missing = reader.read(u"logo.png"_s);
        QCOMPARE(std::get<Failure>(missing).reason, FailureReason::noSuchEntry);
        QCOMPARE(ZipReader::entryName(std::get<Failure>(missing)), u"logo.png"_s);
    }

    /// With the archive's debug messages on, a refusal names its code and detail.
    void leavesATraceOfEachRefusal()
    {
        QLoggingCategory::setFilterRules(u"tessera.archive.debug=true"_s);
        QTest::ignoreMessage(QtDebugMsg, "refused: notAnArchive 0 B");
        QVERIFY(std::holds_alternative<Failure>(ZipReader::open({}, ZipLimits::pass())));
        QLoggingCategory::setFilterRules({});
    }

    /// Readers given one budget (a bundle and the passes in it) stop together once what all of
    /// them read from their archives and inflate would pass it, and read nothing more.
    void readersShareOneBudget()
    {
        const qsizetype part = 300 * 1024;
        const QByteArray archive
            = PassFixtures::zipArchive({{u"a"_s, QByteArray(part, 'a')}, {u"b"_s, QByteArray(part, 'b')}});
        const qsizetype a = part + entryFacts(archive, u"a"_s).storedSize;
        const qsizetype b = part + entryFacts(archive, u"b"_s).storedSize;
        ZipReader::Budget budget({2 * a + 2 * b - 1, 100});
        auto first = std::get<std::unique_ptr<ZipReader>>(ZipReader::open(archive, ZipLimits::pass(), {}, &budget));
        auto second = std::get<std::unique_ptr<ZipReader>>(ZipReader::open(archive, ZipLimits::pass(), {}, &budget));
        QVERIFY(std::holds_alternative<QByteArray>(first->read(u"a"_s)));
        QVERIFY(std::holds_alternative<QByteArray>(second->read(u"a"_s)));
        QVERIFY(std::holds_alternative<QByteArray>(first->read(u"b"_s)));
        QCOMPARE(budget.used(), 2 * a + b);
        QCOMPARE(budget.entriesRead(), 3);
        QVERIFY(!budget.exhausted());

        const auto refused = second->read(u"b"_s);
        QCOMPARE(std::get<Failure>(refused).reason, FailureReason::budgetExhausted);
        QVERIFY(budget.exhausted());
        QCOMPARE(budget.used(), 2 * a + b);
    }

    /// Entries whose stored bytes overlap each declare a few bytes, yet reading each one decrypts
    /// most of the archive: the budget counts those bytes, so the reads stop once they add up to it
    /// however little the entries declare; and it stops at its number of entries.
    void theBudgetCountsTheBytesReadAndTheEntries_data()
    {
        QTest::addColumn<qsizetype>("bytes");
        QTest::addColumn<qsizetype>("entries");
        QTest::addColumn<int>("reads");

        const qsizetype filler = 256 * 1024;
        const qsizetype plenty = qsizetype(1) << 40;
        QTest::newRow("within both") << plenty << qsizetype(1000) << 24;
        QTest::newRow("bytes") << 4 * filler << qsizetype(1000) << 3;
        QTest::newRow("entries") << plenty << qsizetype(5) << 5;
    }
    void theBudgetCountsTheBytesReadAndTheEntries()
    {
        QFETCH(qsizetype, bytes);
        QFETCH(qsizetype, entries);
        QFETCH(int, reads);
        QList<ArchiveEntry> files;
        for (int i = 0; i < 24; ++i)
            files.append({u"card_%1_icon.png"_s.arg(i), png(qRgb(i, 2 * i, 3 * i))});
        const QByteArray archive = overlappingEncryptedZip(files, 256 * 1024, u"parola"_s);
        ZipReader::Budget budget({bytes, entries});
        auto opened = ZipReader::open(archive, ZipLimits::collection(), u"parola"_s, &budget);
        ZipReader &reader = *std::get<std::unique_ptr<ZipReader>>(opened);

        int read = 0;
        for (const auto &[name, content] : std::as_const(files)) {
            auto bytesRead = reader.read(name);
            if (auto *failure = std::get_if<Failure>(&bytesRead)) {
                QCOMPARE(failure->reason, FailureReason::budgetExhausted);
                break;
            }
            QCOMPARE(std::get<QByteArray>(bytesRead), content);
            ++read;
        }
        QCOMPARE(read, reads);
        QCOMPARE(budget.exhausted(), reads < files.size());
        QVERIFY(budget.used() <= bytes);
        // Each read took the whole overlapping run, not the few bytes its entry declares.
        QVERIFY(budget.used() > qsizetype(read) * 256 * 1024);
    }
};

QTEST_GUILESS_MAIN(TestZipReader)
#include "tst_zipreader.moc"
