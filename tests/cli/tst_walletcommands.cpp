// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/CliError_p.h"
#include "cli/CommandLine.h"
#include "cli/WalletCommands.h"
#include "services/signing/SigningError.h"
#include "tests/fixtures/AwaitTask.h"
#include "tests/fixtures/PassFixtures.h"

#include <QCoro/QCoroTimer>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>

using namespace tessera;

using namespace std::chrono_literals;

namespace {

// Tests the check, add and list wallet commands inside the test process, without a signing
// service. A TestSigner makes the passes, buildGiving hands a ready archive to the service in
// place of a real build, and runAdd drives the coroutine to its end. failureOf turns an expected
// CliError into a value whose status and message can be compared. initTestCase must come first,
// because it writes the CA file and fills the trust that buildGiving passes on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // QVERIFY returns from this helper alone: if the file cannot be opened the test is marked
    // failed, but the caller carries on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

/// Runs WalletCommands::add to its end and returns what it prints, or rethrows its failure.
QString runAdd(CardStyle card, const QString &dataDirectory, WalletService::Options options)
{
    QString output;
    // The coroutine uses its captures through this closure and not through copies of its own, so
    // the closure is a named variable that lives until finish returns.
    auto task = [&]() -> QCoro::Task<void> {
        output = co_await WalletCommands::add(std::move(card), dataDirectory, std::move(options));
    };
    // Rethrowing lets failureOf catch the error as if add had been an ordinary call.
    if (const auto failure = finish(task()))
        std::rethrow_exception(failure);
    return output;
}

/// Returns the failure `run` throws as CliError; one that succeeds or throws anything else fails
/// the test.
template <typename Run> CliError failureOf(Run run)
{
    // Other exception types pass through uncaught and end the test as a failure.
    try {
        run();
    } catch (const CliError &error) {
        return error;
    }
    // qFail records the failure but does not leave the function, so a value is still needed below;
    // its exitOk also differs from the exitFailed the tests expect.
    QTest::qFail("no CliError was thrown", __FILE__, __LINE__);
    return CliError{exitOk, {}};
}

} // namespace

class TestWalletCommands : public QObject
{
    Q_OBJECT

private:
    TestSigner m_signer{QStringLiteral("Tessera Test CA")};
    QTemporaryDir m_dir;
    PassTrust m_trust;

    // The archive is captured by value because the build runs after this method has returned. The
    // coroutine reads it after its pause, so options.build has to stay alive until the task is
    // done.
    [[nodiscard]] WalletService::Options buildGiving(const QByteArray &archive) const
    {
        WalletService::Options options;
        options.build = [archive](const CardStyle &) -> QCoro::Task<QByteArray> {
            // A real pause makes the task suspend and resume through the event loop, as a build
            // over the network would.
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
        // The line gives the serial number and then the pass type identifier, both read from the
        // pass.
        QCOMPARE(WalletCommands::check(good, m_trust),
                 QStringLiteral("ok 5E1A7C2B-0D4F-4C3A-9B8E-1F2A3B4C5D6E pass.ro.tessera.test\n"));

        // The same file is refused under the system's trust, which does not know the test CA, so
        // the outcome depends on the trust passed in.
        CliError error = failureOf([&] { (void)WalletCommands::check(good, PassTrust::system()); });
        QCOMPARE(error.status, exitFailed);
        QVERIFY2(error.message.startsWith(QStringLiteral("emitent necunoscut: ")), qPrintable(error.message));

        const QString unlisted = m_dir.filePath(QStringLiteral("unlisted.pkpass"));
        auto files = PassFixtures::signedFiles(PassFixtures::contentFiles(), m_signer);
        // Added after signing, so the signature and manifest still fit each other and the extra
        // file is the one thing wrong.
        files.append({QStringLiteral("logo.png"), QByteArray("nelistat")});
        writeFile(unlisted, PassFixtures::zipArchive(files));
        error = failureOf([&] { (void)WalletCommands::check(unlisted, m_trust); });
        QCOMPARE(error.status, exitFailed);
        QCOMPARE(error.message, QStringLiteral("un fișier nu este trecut în manifest: \"logo.png\""));

        error = failureOf(
            [&] { (void)WalletCommands::check(m_dir.filePath(QStringLiteral("missing.pkpass")), m_trust); });
        QCOMPARE(error.status, exitFailed);
        QVERIFY(error.message.contains(QStringLiteral("missing.pkpass")));
    }

    void addStoresWithoutASheetAndListShowsIt()
    {
        const QString data = m_dir.filePath(QStringLiteral("data"));
        // A data directory that does not exist yet lists as empty and is not an error.
        QCOMPARE(WalletCommands::list(data, m_trust), QString());

        const QString output = runAdd(CardStyle(), data, buildGiving(PassFixtures::goodPass(m_signer)));
        // The file is named after the serial in the returned archive, not after the default card
        // given to add.
        const QString stored = data + QStringLiteral("/Wallet/5E1A7C2B-0D4F-4C3A-9B8E-1F2A3B4C5D6E.pkpass");
        QCOMPARE(output, stored + u'\n');
        QVERIFY(QFile::exists(stored));

        // Tab-separated columns: serial, organization, description and path.
        QCOMPARE(WalletCommands::list(data, m_trust),
                 QStringLiteral("5E1A7C2B-0D4F-4C3A-9B8E-1F2A3B4C5D6E\tLibrăria Cărturești\tCard de fidelitate\t")
                     + stored + u'\n');
        // One broken file must not stop the listing: it gets its own row, with the base file name
        // in place of the serial and the error after it. The single byte written here shows up as
        // "1 B".
        writeFile(data + QStringLiteral("/Wallet/stricat.pkpass"), QByteArray("x"));
        QVERIFY(WalletCommands::list(data, m_trust)
                    .contains(QStringLiteral("stricat\teroare: nu este o arhivă ZIP lizibilă: 1 B\t")));
    }

    void addReportsWhyNothingWasStored()
    {
        const QString data = m_dir.filePath(QStringLiteral("refused"));
        // This pass is signed under another CA than the one in m_trust, so it is refused as coming
        // from an unknown issuer.
        CliError error = failureOf([&] {
            (void)runAdd(CardStyle(), data, buildGiving(PassFixtures::goodPass(TestSigner(QStringLiteral("Străin")))));
        });
        QCOMPARE(error.status, exitFailed);
        QVERIFY2(error.message.startsWith(QStringLiteral("Cardul nu a putut fi generat corect. emitent necunoscut")),
                 qPrintable(error.message));

        // The signer is the trusted one here, so the refusal is due to the serial alone, which
        // would act as a path.
        error = failureOf([&] {
            (void)runAdd(
                CardStyle(), data,
                buildGiving(PassFixtures::goodPass(m_signer, PassFixtures::passJson(QStringLiteral("../evadare")))));
        });
        QCOMPARE(error.status, exitFailed);
        QVERIFY2(error.message.contains(QStringLiteral("„../evadare” nu poate fi nume de fișier")),
                 qPrintable(error.message));
        // Joined to the Wallet folder, "../evadare" would land one level up, in the data directory
        // itself; this is where an escaped file would appear.
        QVERIFY(!QFile::exists(data + QStringLiteral("/evadare.pkpass")));

        // An ordinary file sits where the data directory should be, so no Wallet folder can be
        // created under it.
        const QString blocked = m_dir.filePath(QStringLiteral("blocked"));
        writeFile(blocked, QByteArray());
        error = failureOf([&] { (void)runAdd(CardStyle(), blocked, buildGiving(PassFixtures::goodPass(m_signer))); });
        QCOMPARE(error.status, exitFailed);
        QVERIFY(error.message.startsWith(QStringLiteral("Wallet nu e disponibil pe acest dispozitiv.")));
    }

    void addReportsTheBuildsErrorsOnOneLine()
    {
        WalletService::Options options = buildGiving({});
        // Replaces the build from buildGiving but keeps its trust. The error is thrown after the
        // pause, so it has to travel through the awaiting coroutines.
        options.build = [](const CardStyle &) -> QCoro::Task<QByteArray> {
            co_await QCoro::sleepFor(1ms);
            throw SigningError::serverError(QStringLiteral("cheie\nnecunoscută"));
        };
        const CliError error
            = failureOf([&] { (void)runAdd(CardStyle(), m_dir.filePath(QStringLiteral("signing")), options); });
        QCOMPARE(error.status, exitFailed);
        // The line break inside the service's message has become a space.
        QCOMPARE(error.message, QStringLiteral("Serviciul de semnare a refuzat cererea: cheie necunoscută"));
    }
};

// The coroutine timers need an event loop but no GUI, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestWalletCommands)
#include "tst_walletcommands.moc"
