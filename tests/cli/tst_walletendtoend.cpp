// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/WalletCommands.h"
#include "services/signing/SigningSession.h"
#include "services/wallet/FolderAddPassPresenter.h"
#include "services/wallet/LoadedPass.h"
#include "services/wallet/WalletError.h"
#include "services/wallet/WalletService.h"
#include "tests/fixtures/AwaitTask.h"
#include "tests/fixtures/DevSignerProcess.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace tessera;

namespace {

/// Keeps the pass it is shown.
class KeepingPresenter : public AddPassPresenter
{
public:
    // Empty until present is called, so a test can tell a pass that was never shown from one that
    // was.
    std::optional<LoadedPass> shown;

    // Stores a copy, so the test can examine the pass after the service has finished with its own.
    bool present(const LoadedPass &pass) override
    {
        shown = pass;
        return true;
    }
};

// The title comes back as the pass description and the organization name under its own name; both
// tests compare them with the card they made here.
CardStyle sampleCard()
{
    CardStyle card;
    card.title = QStringLiteral("Card de fidelitate");
    card.organizationName = QStringLiteral("Librăria Cărturești");
    card.barcodeValue = QStringLiteral("4006381333931");
    card.barcodeFormat = BarcodeFormat::pdf417;
    return card;
}

} // namespace

/// The real road: the project's pass build (its own ZIP writer), the reference signing service in
/// development mode over HTTPS on loopback, then this loader (libzip + OpenSSL) with the default
/// trust taken from the signing settings.
class TestWalletEndToEnd : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_root;
    DevSignerProcess m_signer;

private Q_SLOTS:
    void initTestCase()
    {
        // Sends QStandardPaths to test locations, away from the user's own data and settings.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_root.isValid());
        QVERIFY2(m_signer.start(m_root.filePath(QStringLiteral("signer"))), m_signer.standardError().constData());
        // The signer must already be running, since its endpoint, secret and CA file are read
        // here. They go into this process's environment, because the build and the loader run in
        // the test itself and not in a child.
        qputenv("TESSERA_SIGNING_ENDPOINT", m_signer.endpoint().toEncoded());
        qputenv("TESSERA_SIGNING_SECRET", m_signer.secret().toLatin1());
        qputenv("TESSERA_SIGNING_CA", QFile::encodeName(m_signer.caFile()));
        qputenv("TESSERA_DATA_DIR", QFile::encodeName(m_root.filePath(QStringLiteral("data"))));
    }

    void cleanupTestCase() { m_signer.stop(); }

    void theBuiltPassLoadsAsTheCardDescribesIt()
    {
        KeepingPresenter presenter;
        SigningSession signing;
        WalletService::Options options;
        // With this presenter the pass goes to the test instead of the wallet folder. The options
        // hold plain pointers, so presenter and signing must outlive the task. No trust is set,
        // which leaves the default in force.
        options.presenter = &presenter;
        options.signing = &signing;
        const CardStyle card = sampleCard();
        const auto failure = finish(WalletService::addToWallet(card, options));
        // A WalletError is reported first, with its description and detail; the check after it
        // catches failures of other types.
        if (const auto error = errorOf<WalletError>(failure))
            QFAIL(qPrintable(error->errorDescription() + u' ' + error->detail()));
        QVERIFY(!failure);
        QVERIFY(presenter.shown.has_value());
        const LoadedPass &pass = *presenter.shown;
        // The card's id becomes the serial number, which also names the stored file in the next
        // test.
        QCOMPARE(pass.serialNumber, card.idText());
        QCOMPARE(pass.organizationName, card.organizationName);
        QCOMPARE(pass.description, card.title);
        QCOMPARE(pass.style, QStringLiteral("storeCard"));
        QVERIFY(pass.barcode.has_value());
        QCOMPARE(pass.barcode->format, QStringLiteral("PKBarcodeFormatPDF417"));
        QCOMPARE(pass.barcode->message, card.barcodeValue);
        QCOMPARE(pass.files.size(), 9);
        // value() gives an empty array for an unknown name, so this checks both that the image is
        // there and that it has content.
        QVERIFY(!pass.files.value(QStringLiteral("strip@3x.png")).isEmpty());
        // The sheet was only shown: nothing is in the wallet folder yet.
        QVERIFY(!QFile::exists(m_root.filePath(QStringLiteral("data/Wallet/")) + card.idText()
                               + QStringLiteral(".pkpass")));
    }

    void theCommandLineStoresChecksAndListsIt()
    {
        const CardStyle card = sampleCard();
        // A folder apart from the one in TESSERA_DATA_DIR, so passes stored here cannot upset the
        // other test's check that its wallet folder is empty.
        const QString data = m_root.filePath(QStringLiteral("cli"));
        SigningSession signing;
        WalletService::Options options;
        options.signing = &signing;
        QString added;
        // Each call starts a new coroutine on the same card, folder and session, which lets the
        // test add the pass twice.
        auto run = [&]() -> QCoro::Task<void> { added = co_await WalletCommands::add(card, data, options); };
        QVERIFY(!finish(run()));
        const QString stored = data + QStringLiteral("/Wallet/") + card.idText() + QStringLiteral(".pkpass");
        QCOMPARE(added, stored + u'\n');

        // Neither check nor list is given a trust here, so both fall back on the default, and the
        // development signer's pass must still be accepted.
        QCOMPARE(WalletCommands::check(stored),
                 QStringLiteral("ok ") + card.idText() + QStringLiteral(" pass.ro.tessera.dev\n"));
        QCOMPARE(WalletCommands::list(data),
                 card.idText() + QStringLiteral("\tLibrăria Cărturești\tCard de fidelitate\t") + stored + u'\n');

        // Once more: the same serial replaces the stored pass.
        QVERIFY(!finish(run()));
        // Hidden files are counted too, so a temporary dot-file left behind by the replacement
        // would also fail this.
        QCOMPARE(QDir(data + QStringLiteral("/Wallet")).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }
};

QTEST_MAIN(TestWalletEndToEnd)
#include "tst_walletendtoend.moc"
