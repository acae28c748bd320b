#include "AwaitTask.h"
#include "PassFixtures.h"
#include "WalletCommands.h"
#include "WalletError.h"

#include <QCoro/QCoroTimer>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>

using namespace std::chrono_literals;


namespace {

// A type of its own, so that catching it proves the build step's exception arrived unchanged and
// was not replaced by another std::exception.
struct SigningFailed : std::exception
{
};

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

/// Runs WalletCommands::add to its end; rethrows what it does not turn into an outcome.
WalletCommands::Outcome runAdd(CardStyle card, const QString &dataDirectory, WalletService::Options options)
{
    WalletCommands::Outcome outcome;
    // The captures live in the lambda object, not in the coroutine's frame, so the lambda is a
    // named local that outlives the task; finish runs the task to its end before this function
    // returns. It can be called once, since it moves card and options away.
    auto task = [&]() -> QCoro::Task<void> {
        outcome = co_await WalletCommands::add(std::move(card), dataDirectory, std::move(options));
    };
    if (const auto failure = finish(task()))
        std::rethrow_exception(failure);
    return outcome;
}

} // namespace

class TestWalletCommands : public QObject
{
    Q_OBJECT

private:
    TestSigner m_signer{QStringLiteral("Tessera Test CA")};
    QTemporaryDir m_dir;
    PassTrust m_trust;

    [[nodiscard]] WalletService::Options buildGiving(const QByteArray &archive) const
    {
        WalletService::Options options;
        options.build = [archive](const CardStyle &) -> QCoro::Task<QByteArray> {
            // The short sleep makes the task really suspend and resume from the event loop. The
            // archive is read after that from the closure, so options.build has to live until the
            // task is done.
            co_await QCoro::sleepFor(1ms);
            co_return archive;
        };
        options.trust = m_trust;
        return options;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        writeFile(m_dir.filePath(QStringLiteral("ca.pem")), m_signer.caPem());
        m_trust = PassTrust::caFile(m_dir.filePath(QStringLiteral("ca.pem")));
    }

    void checkSaysOkOrWhy()
    {
        const QString good = m_dir.filePath(QStringLiteral("good.pkpass"));
        writeFile(good, PassFixtures::goodPass(m_signer));
        auto outcome = WalletCommands::check(good, m_trust);
        QCOMPARE(outcome.exitStatus, 0);
        QCOMPARE(outcome.output, QStringLiteral("ok 5E1A7C2B-0D4F-4C3A-9B8E-1F2A3B4C5D6E pass.ro.tessera.test\n"));

        // The same file against the system's store: the test CA is not in it, so the outcome
        // depends on the given trust and not on the file.
        outcome = WalletCommands::check(good, PassTrust::system());
        QCOMPARE(outcome.exitStatus, 1);
        QVERIFY2(outcome.output.startsWith(QStringLiteral("eroare: certificatul semnatarului nu este de încredere: ")),
                 qPrintable(outcome.output));

        const QString unlisted = m_dir.filePath(QStringLiteral("unlisted.pkpass"));
        auto files = PassFixtures::signedFiles(PassFixtures::contentFiles(), m_signer);
        files.append({QStringLiteral("logo.png"), QByteArray("nelistat")});
        writeFile(unlisted, PassFixtures::zipArchive(files));
        outcome = WalletCommands::check(unlisted, m_trust);
        QCOMPARE(outcome.exitStatus, 1);
        QCOMPARE(outcome.output, QStringLiteral("eroare: un fișier nu este trecut în manifest: \"logo.png\"\n"));

        outcome = WalletCommands::check(m_dir.filePath(QStringLiteral("missing.pkpass")), m_trust);
        QCOMPARE(outcome.exitStatus, 1);
        QVERIFY(outcome.output.contains(QStringLiteral("missing.pkpass")));
    }

    void addStoresWithoutASheetAndListShowsIt()
    {
        const QString data = m_dir.filePath(QStringLiteral("data"));
        // Nothing has created the data folder yet, and listing it prints nothing rather than an
        // error.
        QCOMPARE(WalletCommands::list(data, m_trust).output, QString());

        const auto outcome = runAdd(CardStyle(), data, buildGiving(PassFixtures::goodPass(m_signer)));
        // The file name is the pass's serial number, inside a "Wallet" folder under the data
        // directory.
        const QString stored = data + QStringLiteral("/Wallet/5E1A7C2B-0D4F-4C3A-9B8E-1F2A3B4C5D6E.pkpass");
        QCOMPARE(outcome.exitStatus, 0);
        QCOMPARE(outcome.output, stored + u'\n');
        QVERIFY(QFile::exists(stored));

        const auto listed = WalletCommands::list(data, m_trust);
        QCOMPARE(listed.exitStatus, 0);
        QCOMPARE(listed.output, QStringLiteral("5E1A7C2B-0D4F-4C3A-9B8E-1F2A3B4C5D6E\tLibrăria Cărturești\tCard de fidelitate\t")
                                    + stored + u'\n');
        // A damaged file must not stop the listing. It gets a line of its own that starts with the
        // file's base name, as no serial number can be read, and "1 B" is the size of the single
        // byte written.
        writeFile(data + QStringLiteral("/Wallet/stricat.pkpass"), QByteArray("x"));
        QVERIFY(WalletCommands::list(data, m_trust).output.contains(
            QStringLiteral("stricat\teroare: nu este o arhivă ZIP lizibilă: 1 B\t")));
    }

    void addReportsWhyNothingWasStored()
    {
        const QString data = m_dir.filePath(QStringLiteral("refused"));
        auto outcome = runAdd(CardStyle(), data, buildGiving(PassFixtures::goodPass(TestSigner(QStringLiteral("Străin")))));
        QCOMPARE(outcome.exitStatus, 1);
        QVERIFY2(outcome.output.startsWith(QStringLiteral("eroare: Cardul nu a putut fi generat corect. (certificatul semnatarului nu este de încredere")),
                 qPrintable(outcome.output));

        // This pass is correctly signed, so the serial number alone is at fault. Used as a name it
        // would give Wallet/../evadare.pkpass, which is evadare.pkpass directly in the data
        // folder, the place checked below.
        outcome = runAdd(CardStyle(), data,
                         buildGiving(PassFixtures::goodPass(m_signer, PassFixtures::passJson(QStringLiteral("../evadare")))));
        QCOMPARE(outcome.exitStatus, 1);
        QVERIFY2(outcome.output.contains(QStringLiteral("„../evadare” nu poate fi nume de fișier")), qPrintable(outcome.output));
        QVERIFY(!QFile::exists(data + QStringLiteral("/evadare.pkpass")));

        const QString blocked = m_dir.filePath(QStringLiteral("blocked"));
        // An ordinary file stands where the data directory should be, so no Wallet folder can be
        // made beneath it.
        writeFile(blocked, QByteArray());
        outcome = runAdd(CardStyle(), blocked, buildGiving(PassFixtures::goodPass(m_signer)));
        QCOMPARE(outcome.exitStatus, 1);
        QVERIFY(outcome.output.startsWith(QStringLiteral("eroare: Wallet nu e disponibil pe acest dispozitiv.")));
    }

    void addLeavesTheBuildsErrorsToTheCaller()
    {
        WalletService::Options options = buildGiving({});
        // Replaces the build step and keeps the trust from buildGiving. The throw comes after a
        // suspension, so the exception has to travel through the awaiting coroutines and out of
        // finish before runAdd rethrows it.
        options.build = [](const CardStyle &) -> QCoro::Task<QByteArray> {
            co_await QCoro::sleepFor(1ms);
            throw SigningFailed();
        };
        QVERIFY_THROWS_EXCEPTION(SigningFailed, runAdd(CardStyle(), m_dir.filePath(QStringLiteral("signing")), options));
    }
};

QTEST_GUILESS_MAIN(TestWalletCommands)
#include "tst_walletcommands.moc"
