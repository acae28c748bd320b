// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/importing/ZipReader.h"
#include "tests/services/importing/ImportFixtures.h"

#include <QTest>

using namespace tessera;
using namespace tessera::ImportFixtures;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(tessera::ImportFixtures::Peer)

namespace {

const QByteArray under20Bytes = "2\r\n\r\n_id\r\n"_ba;

std::variant<QByteArray, QString> readCsv(const QByteArray &archive, const QString &password)
{
    auto opened = ZipReader::open(archive, ZipReader::collectionLimits(), password);
    if (auto *message = std::get_if<QString>(&opened))
        return *message;
    return std::get<std::unique_ptr<ZipReader>>(opened)->read(u"catima.csv"_s);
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
        const QString *refused = std::get_if<QString>(&read);
        QVERIFY2(!refused, refused ? qPrintable(*refused) : "");
        QCOMPARE(std::get<QByteArray>(read), content);
    }

    /// Without the CRC, the password check and the authentication code are what refuse a wrong
    /// password and changed data.
    void refusesWrongPasswordAndChangedData_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("flip"); ///< the part of the entry whose byte is changed, if any
        QTest::addColumn<QString>("message");
        const QStringList deflated{u"-mem=AES256"_s};
        const QStringList stored{u"-mem=AES256"_s, u"-mm=Copy"_s};
        const QString wrong = ZipReader::wrongPasswordMessage();
        const QString changed = wrong + u" sau arhiva este deteriorată"_s;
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
        QFETCH(QString, message);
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
        QVERIFY(std::holds_alternative<QString>(read));
        // A wrong password passes the two-byte check once in 65536 times; the code then fails.
        if (message == ZipReader::wrongPasswordMessage())
            QVERIFY2(std::get<QString>(read).startsWith(message), qPrintable(std::get<QString>(read)));
        else
            QCOMPARE(std::get<QString>(read), message);
    }

    /// Readers given one budget (a bundle and the passes in it) stop together once the bytes all of
    /// them inflate would pass it, and inflate nothing more.
    void readersShareOneBudget()
    {
        const qsizetype part = 300 * 1024;
        const QByteArray archive
            = PassFixtures::zipArchive({{u"a"_s, QByteArray(part, 'a')}, {u"b"_s, QByteArray(part, 'b')}});
        ZipReader::Budget budget(1024 * 1024);
        auto first
            = std::get<std::unique_ptr<ZipReader>>(ZipReader::open(archive, ZipReader::passLimits(), {}, &budget));
        auto second
            = std::get<std::unique_ptr<ZipReader>>(ZipReader::open(archive, ZipReader::passLimits(), {}, &budget));
        QVERIFY(std::holds_alternative<QByteArray>(first->read(u"a"_s)));
        QVERIFY(std::holds_alternative<QByteArray>(second->read(u"a"_s)));
        QVERIFY(std::holds_alternative<QByteArray>(first->read(u"b"_s)));
        QCOMPARE(budget.used(), 3 * part);
        QVERIFY(!budget.exhausted());

        const auto refused = second->read(u"b"_s);
        QCOMPARE(std::get<QString>(refused),
                 u"dezarhivat, fișierul depășește 1 MiB, cât poate avea un fișier importat"_s);
        QVERIFY(budget.exhausted());
        QCOMPARE(budget.used(), 3 * part);
    }
};

QTEST_GUILESS_MAIN(TestZipReader)
#include "tst_zipreader.moc"
