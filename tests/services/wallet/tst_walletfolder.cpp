// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/errors/FailureText.h"
#include "services/wallet/FolderAddPassPresenter.h"
#include "services/wallet/PassPackage.h"
#include "services/wallet/WalletFolder.h"
#include "tests/fixtures/PassFixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace tessera;

namespace {

// Stores, lists and refuses passes in a real temporary folder and compares the results with the
// files on disk. One signer makes the fixtures, and its CA file, written once before the tests,
// becomes the trust they are loaded under. Bytes go from PassFixtures through PassPackage::load()
// into WalletFolder::store() or a FolderAddPassPresenter. init() only names a data folder in
// m_data and creates nothing, so a test can let the wallet make it or put a plain file there to
// force a failure.
LoadedPass loaded(const QByteArray &archive, const PassTrust &trust)
{
    auto result = PassPackage::load(archive, trust);
    // get_if gives null when the variant holds a pass. A refused fixture means the test data
    // itself is wrong, so qFatal ends the whole run instead of failing one test.
    if (auto *refused = std::get_if<Failure>(&result))
        qFatal("fixture refused: %s", qPrintable(failureCode(refused->reason) + u' ' + refused->detail));
    return std::get<LoadedPass>(std::move(result));
}

// A file that cannot be opened gives an empty array, so a comparison with the expected archive
// fails instead of needing its own check.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestWalletFolder : public QObject
{
    Q_OBJECT

private:
    TestSigner m_signer{QStringLiteral("Tessera Test CA")};
    QTemporaryDir m_dir;
    PassTrust m_trust;
    QString m_data;

private Q_SLOTS:
    // The umask of 022 turns a file created as 0666 into 0644, the mode that
    // storesBySerialNumberAndReplaces() expects. Without it that result could depend on the shell
    // the tests are run from.
    void initTestCase()
    {
        ::umask(022);
        QVERIFY(m_dir.isValid());
        const QString caFile = PassFixtures::writeCaFile(m_signer, m_dir.path());
        QVERIFY(!caFile.isEmpty());
        m_trust = PassTrust::caFile(caFile);
    }

    // Runs before each test and each data row. The path joins the time in milliseconds and the
    // function name, so what one test leaves on disk does not end up in the folder of another.
    void init()
    {
        m_data = m_dir.filePath(QString::number(QDateTime::currentMSecsSinceEpoch()) + QStringLiteral("-")
                                + QString::fromLatin1(QTest::currentTestFunction()));
    }

    void isInTheDataFolder()
    {
        QCOMPARE(WalletFolder(m_data).path(), m_data + QStringLiteral("/Wallet"));
        qputenv("TESSERA_DATA_DIR", m_data.toLocal8Bit());
        // Without an argument the folder comes from TESSERA_DATA_DIR, with the same "/Wallet"
        // added as for an explicit data folder.
        QCOMPARE(WalletFolder().path(), m_data + QStringLiteral("/Wallet"));
        // The variable belongs to the whole process, so it is removed for the tests that follow.
        qunsetenv("TESSERA_DATA_DIR");
    }

    void prepareCreatesTheFolderAndLeavesNoProbe()
    {
        const WalletFolder folder(m_data);
        QVERIFY(folder.prepare());
        QVERIFY(QFileInfo(folder.path()).isDir());
        // Hidden is part of the filter because a leftover probe with a leading dot would otherwise
        // go unseen.
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        // A second call finds the folder already there and must still succeed.
        QVERIFY(folder.prepare());
    }

    void prepareFailsWhereNoFolderCanBeMade()
    {
        // With a plain file at m_data, nothing can be created below it, so making m_data/Wallet
        // has to fail.
        QFile blocker(m_data);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY(!WalletFolder(m_data).prepare());

        // A file where the wallet folder belongs.
        QVERIFY(QDir().mkpath(m_data + QStringLiteral("-2")));
        QFile wallet(m_data + QStringLiteral("-2/Wallet"));
        QVERIFY(wallet.open(QIODevice::WriteOnly));
        wallet.close();
        QVERIFY(!WalletFolder(m_data + QStringLiteral("-2")).prepare());
    }

    /// Where the folder cannot be made, or a folder stands where the pass's file goes, the pass is
    /// refused with the path that failed.
    void storeNamesWhatCouldNotBeWritten()
    {
        const QString serial = QStringLiteral("A-card");
        // The pass itself is good in both cases below, so a failure can only come from the disk.
        const LoadedPass pass = loaded(PassFixtures::goodPass(m_signer, PassFixtures::passJson(serial)), m_trust);

        QFile blocker(m_data);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const WalletFolder blocked(m_data);
        const auto noFolder = blocked.store(pass);
        QVERIFY(std::holds_alternative<Failure>(noFolder));
        QCOMPARE(failureMessage(std::get<Failure>(noFolder)),
                 QStringLiteral("dosarul %1 nu poate fi creat").arg(blocked.path()));

        const WalletFolder folder(m_data + QStringLiteral("-2"));
        const QString file = folder.path() + u'/' + serial + QStringLiteral(".pkpass");
        // Creating "inside" turns the path of the pass's file into a folder that is not empty,
        // which no file can replace. The wallet folder exists by then, so prepare() has nothing to
        // complain about and the write itself is what fails.
        QVERIFY(QDir().mkpath(file + QStringLiteral("/inside")));
        const auto notWritten = folder.store(pass);
        QVERIFY(std::holds_alternative<Failure>(notWritten));
        QCOMPARE(std::get<Failure>(notWritten).reason, FailureReason::passNotStored);
        const QString text = failureMessage(std::get<Failure>(notWritten));
        // Only the beginning is compared: the path and the fixed words. What follows the colon is
        // left open.
        QVERIFY2(text.startsWith(file + QStringLiteral(" nu poate fi scris: ")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral(" – ")), qPrintable(text));
    }

    void storesBySerialNumberAndReplaces()
    {
        const WalletFolder folder(m_data);
        const QString serial = QStringLiteral("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0");
        const QByteArray first = PassFixtures::goodPass(m_signer, PassFixtures::passJson(serial));
        const QString path = std::get<QString>(folder.store(loaded(first, m_trust)));
        QCOMPARE(path, folder.path() + u'/' + serial + QStringLiteral(".pkpass"));
        QCOMPARE(readAll(path), first);
        // Qt reports the rights of the current user next to those of the owner. For a 0644 file
        // owned by the user running the test, that gives read and write twice, plus read for group
        // and others.
        QCOMPARE(QFileInfo(path).permissions(),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup
                     | QFile::ReadOther);

        QJsonObject changed = PassFixtures::passJson(serial);
        // Changes the content but not the serial number, so the second archive has other bytes and
        // the same file name.
        changed[QStringLiteral("description")] = QStringLiteral("Card schimbat");
        const QByteArray second = PassFixtures::goodPass(m_signer, changed);
        QCOMPARE(std::get<QString>(folder.store(loaded(second, m_trust))), path);
        QCOMPARE(readAll(path), second);
        // Exactly one entry, hidden ones included: the replacement neither adds a second file nor
        // leaves a temporary one behind.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{serial + QStringLiteral(".pkpass")});
    }

    // Each row pairs a serial number with whether it may become a file name. The first two rows
    // show what is allowed: letters, digits, hyphen, underscore and a dot that is not at the
    // start.
    void refusesSerialNumbersThatAreNoSafeFileName_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<bool>("safe");
        QTest::newRow("uuid") << QStringLiteral("5E1A7C2B-0D4F-4C3A-9B8E-1F2A3B4C5D6E") << true;
        QTest::newRow("letters-digits-dot-underscore") << QStringLiteral("card_7.v2") << true;
        QTest::newRow("hidden-file") << QStringLiteral(".pkpass") << false;
        QTest::newRow("parent") << QStringLiteral("..") << false;
        // Joined to the folder unchecked, this would be m_data/Wallet/../../cards.pkpass, a file
        // next to m_data and outside the wallet.
        QTest::newRow("path") << QStringLiteral("../../cards") << false;
        QTest::newRow("slash") << QStringLiteral("a/b") << false;
        QTest::newRow("backslash") << QStringLiteral("a\\b") << false;
        QTest::newRow("space") << QStringLiteral("card 7") << false;
        QTest::newRow("diacritics") << QStringLiteral("cardș") << false;
        // QString keeps its length across the null character, so all three characters reach the
        // check. As a C string the name would end after "a".
        QTest::newRow("nul") << QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b") << false;
        // The letter "a" is allowed by itself, so only the length can be the reason for refusing
        // this one.
        QTest::newRow("201-characters") << QString(201, u'a') << false;
    }

    void refusesSerialNumbersThatAreNoSafeFileName()
    {
        QFETCH(QString, serial);
        QFETCH(bool, safe);
        QCOMPARE(WalletFolder::isSafeSerialNumber(serial), safe);
        if (safe)
            return;
        // Straight from a signed, trusted archive: the serial comes from inside it.
        const LoadedPass pass = loaded(PassFixtures::goodPass(m_signer, PassFixtures::passJson(serial)), m_trust);
        const WalletFolder folder(m_data);
        const auto stored = folder.store(pass);
        QVERIFY(std::holds_alternative<Failure>(stored));
        QCOMPARE(std::get<Failure>(stored).reason, FailureReason::unsafeSerialNumber);
        // The presenter answers only true or false; the reason stays in failure(), and
        // storedPath() stays empty.
        FolderAddPassPresenter presenter{folder};
        QVERIFY(!presenter.present(pass));
        QVERIFY(presenter.failure());
        QCOMPARE(failureMessage(*presenter.failure()),
                 QStringLiteral("numărul de serie „%1” nu poate fi nume de fișier").arg(pass.serialNumber));
        QVERIFY(presenter.storedPath().isEmpty());
        // Looks at m_data and not at the wallet folder: an empty list shows that the serial number
        // is refused before even the Wallet folder is made.
        QCOMPARE(QDir(m_data).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }

    void listsStoredPassesAndFlagsDamagedOnes()
    {
        const WalletFolder folder(m_data);
        // The folder does not exist yet, which counts as an empty wallet and not as an error.
        QVERIFY(folder.list(m_trust).isEmpty());
        FolderAddPassPresenter presenter{folder};
        // B is stored before A, so finding A first in the list below shows that the order does not
        // come from the order of storing.
        for (const QString &serial : {QStringLiteral("B-card"), QStringLiteral("A-card")})
            QVERIFY(
                presenter.present(loaded(PassFixtures::goodPass(m_signer, PassFixtures::passJson(serial)), m_trust)));
        QCOMPARE(presenter.storedPath(), folder.path() + QStringLiteral("/A-card.pkpass"));
        // The file is closed when the lambda returns, so its bytes are on disk before list() reads
        // them.
        const auto write = [&](const QString &name, const QByteArray &bytes) {
            QFile file(QDir(folder.path()).filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        };
        write(QStringLiteral("C-broken.pkpass"), QByteArray("nu e arhivă"));
        write(QStringLiteral(".C-card.pkpass.tmp-1234"), QByteArray("temporar"));
        write(QStringLiteral("note.txt"), QByteArray("altceva"));

        const QList<StoredPass> passes = folder.list(m_trust);
        // Five files are in the folder, but only the three that end in .pkpass are listed. The
        // temporary file and the note are passed over without an entry.
        QCOMPARE(passes.size(), 3);
        QCOMPARE(passes.at(0).serialNumber, QStringLiteral("A-card"));
        QCOMPARE(passes.at(0).organizationName, QStringLiteral("Librăria Cărturești"));
        QCOMPARE(passes.at(0).description, QStringLiteral("Card de fidelitate"));
        QCOMPARE(passes.at(0).passTypeIdentifier, QStringLiteral("pass.ro.tessera.test"));
        QCOMPARE(passes.at(0).filePath, folder.path() + QStringLiteral("/A-card.pkpass"));
        QVERIFY(!passes.at(0).refusal);
        QCOMPARE(passes.at(1).serialNumber, QStringLiteral("B-card"));
        // A damaged archive has no readable serial number, so the entry shows the file name
        // without its ending: "C-broken.pkpass" becomes "C-broken".
        QCOMPARE(passes.at(2).serialNumber, QStringLiteral("C-broken"));
        QVERIFY(passes.at(2).refusal.has_value());
        QCOMPARE(passes.at(2).refusal->reason, FailureReason::notAnArchive);

        // Under another trust the same files no longer load.
        const QList<StoredPass> untrusted = folder.list(PassTrust::system());
        // The system's certificates do not include the test CA, so A-card, which loaded a moment
        // ago, is now listed with a refusal.
        QCOMPARE(untrusted.at(0).refusal->reason, FailureReason::unknownIssuer);
    }
};

QTEST_GUILESS_MAIN(TestWalletFolder)
#include "tst_walletfolder.moc"
