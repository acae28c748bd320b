// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/signing/SigningConfigError.h"
#include "services/signing/SigningSettings.h"
#include "services/wallet/WalletError.h"
#include "services/wallet/WalletFolder.h"
#include "services/wallet/WalletService.h"
#include "tests/fixtures/AwaitTask.h"
#include "tests/fixtures/PassFixtures.h"

#include "model/SettingsReader.h"

#include <QCoro/QCoroTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

#include <chrono>
#include <memory>
#include <optional>

using namespace tessera;

using namespace std::chrono_literals;

// Runs WalletService::addToWallet() with each of its dependencies supplied: a build coroutine, a
// presenter, a data folder and a trust. finish() waits for the task and gives back its failure, if
// there is one, and errorOf() asks for that failure by type. A call passes from the folder check
// to the build, then to loading the bytes and last to the presenter. m_builds and the presenter's
// shownSerials record how far it got, so the tests can tell a step that failed from one that was
// never reached.
Q_DECLARE_METATYPE(tessera::FailureReason)

namespace {

/// A failure of the build that is none of the wallet's own.
struct BuildFailure : std::exception
{
    // Carries a value through the service, so a test can see that the same exception arrives and
    // not just one of the same type.
    int code = 0;
};

/// Records the passes it is asked to show, and answers as told.
class RecordingPresenter : public AddPassPresenter
{
public:
    bool answer = true;
    QStringList shownSerials;

    // The serial number is recorded before the answer is given, so a presenter that answers false
    // still shows that it was asked.
    bool present(const LoadedPass &pass) override
    {
        shownSerials.append(pass.serialNumber);
        return answer;
    }
};

} // namespace

class TestWalletService : public QObject
{
    Q_OBJECT

private:
    TestSigner m_signer{QStringLiteral("Tessera Test CA")};
    QTemporaryDir m_dir;
    PassTrust m_trust;
    QByteArray m_goodPass;
    // Shared by the build lambdas and set back to 0 by init() before each test and data row.
    int m_builds = 0;

    /// A build that counts its calls, waits a moment as the signing request does, then gives `bytes`.
    [[nodiscard]] WalletService::PassBuild buildGiving(QByteArray bytes)
    {
        // The captures live in the lambda object and not in the coroutine's own frame. The
        // PassBuild must therefore stay alive until the coroutine has finished, past the wait of 5
        // ms.
        return [this, bytes](const CardStyle &) -> QCoro::Task<QByteArray> {
            // Counted before the first suspension, so even a build that is started and never
            // completed would show.
            ++m_builds;
            co_await QCoro::sleepFor(5ms);
            co_return bytes;
        };
    }

    // Fills in every option, the trust included, so a test changes only the one it is about. An
    // empty dataDirectory means the shared "data" folder inside m_dir.
    [[nodiscard]] WalletService::Options options(WalletService::PassBuild build, AddPassPresenter *presenter,
                                                 const QString &dataDirectory = {})
    {
        WalletService::Options result;
        result.build = std::move(build);
        result.presenter = presenter;
        result.dataDirectory = dataDirectory.isEmpty() ? m_dir.filePath(QStringLiteral("data")) : dataDirectory;
        result.trust = m_trust;
        return result;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QFile ca(m_dir.filePath(QStringLiteral("ca.pem")));
        QVERIFY(ca.open(QIODevice::WriteOnly));
        ca.write(m_signer.caPem());
        // Closed before the path is handed to PassTrust, so that the whole certificate is on disk
        // by then.
        ca.close();
        m_trust = PassTrust::caFile(ca.fileName());
        m_goodPass = PassFixtures::goodPass(m_signer);
    }

    void init() { m_builds = 0; }

    void describesItsErrorsInRomanian()
    {
        const WalletError invalid(WalletError::Case::invalidPass, QStringLiteral("detaliu"));
        const WalletError unavailable(WalletError::Case::notAvailable);
        QCOMPARE(invalid.errorDescription(), QStringLiteral("Cardul nu a putut fi generat corect."));
        QCOMPARE(unavailable.errorDescription(), QStringLiteral("Wallet nu e disponibil pe acest dispozitiv."));
        QCOMPARE(QString::fromUtf8(invalid.what()), invalid.errorDescription());
        // The left side has the detail "detaliu" and the right side has none, yet they are equal:
        // only the case is compared. The tests below rely on this when they compare with a bare
        // WalletError.
        QVERIFY(invalid == WalletError(WalletError::Case::invalidPass));
        QVERIFY(!(invalid == unavailable));
    }

    void presentsTheLoadedPassAndReturns()
    {
        RecordingPresenter presenter;
        const auto failure
            = finish(WalletService::addToWallet(CardStyle(), options(buildGiving(m_goodPass), &presenter)));
        QVERIFY(!failure);
        QCOMPARE(m_builds, 1);
        // The serial number that goodPass() uses when it is given no content of its own.
        QCOMPARE(presenter.shownSerials, QStringList{QStringLiteral("5E1A7C2B-0D4F-4C3A-9B8E-1F2A3B4C5D6E")});
        // The sheet decides; nothing is stored by the service itself.
        QVERIFY(WalletFolder(m_dir.filePath(QStringLiteral("data"))).list(m_trust).isEmpty());
    }

    void withoutAPresenterThePassIsInvalid()
    {
        // The build is a working one, so the missing presenter is the only cause of the failure.
        const auto failure = finish(WalletService::addToWallet(CardStyle(), options(buildGiving(m_goodPass), nullptr)));
        QCOMPARE(errorOf<WalletError>(failure), WalletError(WalletError::Case::invalidPass));
    }

    void withoutABuildOrASessionNothingIsBuilt()
    {
        RecordingPresenter presenter;
        // The empty braces give a PassBuild with nothing to call. That is a mistake of the caller,
        // so it is reported as std::invalid_argument and not as a WalletError.
        const auto failure = finish(WalletService::addToWallet(CardStyle(), options({}, &presenter)));
        QVERIFY(errorOf<std::invalid_argument>(failure).has_value());
        QVERIFY(presenter.shownSerials.isEmpty());
    }

    void notAvailableBeforeAnythingIsBuilt()
    {
        // The data folder is a plain file: the wallet folder cannot be made inside it.
        const QString blocked = m_dir.filePath(QStringLiteral("blocked"));
        QFile file(blocked);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        RecordingPresenter presenter;
        const auto failure
            = finish(WalletService::addToWallet(CardStyle(), options(buildGiving(m_goodPass), &presenter, blocked)));
        const auto error = errorOf<WalletError>(failure);
        QVERIFY(error.has_value());
        QCOMPARE(error->errorCase(), WalletError::Case::notAvailable);
        // The folder is checked first: when it cannot be used, the build, and with it a signing
        // request, is never started.
        QCOMPARE(m_builds, 0);
        QVERIFY(presenter.shownSerials.isEmpty());
    }

    void passesTheBuildsErrorsOnUnchanged()
    {
        RecordingPresenter presenter;
        // Throws after the wait, so the exception comes out of a coroutine that has been suspended
        // and resumed, as a failed request would.
        const WalletService::PassBuild failing = [this](const CardStyle &) -> QCoro::Task<QByteArray> {
            ++m_builds;
            co_await QCoro::sleepFor(5ms);
            BuildFailure failure;
            failure.code = 403;
            throw failure;
        };
        const auto failure = finish(WalletService::addToWallet(CardStyle(), options(failing, &presenter)));
        // The exception must not be wrapped in a WalletError, or a caller could no longer tell a
        // build problem from a wallet problem.
        QVERIFY(!errorOf<WalletError>(failure));
        const auto error = errorOf<BuildFailure>(failure);
        QVERIFY(error.has_value());
        QCOMPARE(error->code, 403);
        QVERIFY(presenter.shownSerials.isEmpty());
    }

    void invalidPassWhenTheBytesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("archive");
        // An enum can be a test data column only when Qt knows it as a metatype, which is why
        // FailureReason is declared as one at the top.
        QTest::addColumn<FailureReason>("reason");
        QTest::newRow("not-an-archive") << QByteArray("nu e pass") << FailureReason::notAnArchive;
        // The lambda is called on the spot to give the list of files. Clearing the bytes of the
        // last one keeps its entry in the archive, so the signature is present but empty rather
        // than absent.
        QTest::newRow("empty-signature") << PassFixtures::zipArchive([this] {
            auto files = PassFixtures::signedFiles(PassFixtures::contentFiles(), m_signer);
            files.last().second.clear();
            return files;
        }()) << FailureReason::malformedSignature;
        // Well formed and correctly signed, but by a second signer whose CA is not the one in
        // m_trust.
        QTest::newRow("unknown-issuer") << PassFixtures::goodPass(TestSigner(QStringLiteral("Străin")))
                                        << FailureReason::unknownIssuer;
    }

    void invalidPassWhenTheBytesAreRefused()
    {
        QFETCH(QByteArray, archive);
        QFETCH(FailureReason, reason);
        RecordingPresenter presenter;
        const auto failure = finish(WalletService::addToWallet(CardStyle(), options(buildGiving(archive), &presenter)));
        const auto error = errorOf<WalletError>(failure);
        QVERIFY(error.has_value());
        QCOMPARE(error->errorCase(), WalletError::Case::invalidPass);
        QVERIFY(error->failure().has_value());
        // All rows give the same case, invalidPass. The failure kept inside the error is what
        // tells them apart.
        QCOMPARE(error->failure()->reason, reason);
        QVERIFY(presenter.shownSerials.isEmpty());
    }

    /// A tessera.conf whose secret others may read makes the settings throw. Supplied values must
    /// not read it at all; the default trust does, and fails.
    void suppliedValuesReadNoSettings()
    {
        // The optional keeps "not set" apart from "set to nothing", so the variable can be put
        // back exactly as it was.
        const std::optional<QByteArray> configHome
            = qEnvironmentVariableIsSet("XDG_CONFIG_HOME") ? std::optional(qgetenv("XDG_CONFIG_HOME")) : std::nullopt;
        // Moves the settings file into the temporary folder, so the configuration of the user
        // running the tests is neither read nor changed.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("config"))));
        const QString configFile = settingsFilePath();
        QVERIFY(QDir().mkpath(QFileInfo(configFile).path()));
        QFile config(configFile);
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write("[signing]\nsecret=0123456789abcdef0123456789abcdef0123456789abcdef\n");
        config.close();
        // The read bits for group and others are what make the settings throw; the content alone
        // would not show whether the file had been read.
        QVERIFY(config.setPermissions(config.permissions() | QFile::ReadGroup | QFile::ReadOther));

        RecordingPresenter presenter;
        const auto supplied
            = finish(WalletService::addToWallet(CardStyle(), options(buildGiving(m_goodPass), &presenter)));
        WalletService::Options withDefaultTrust = options(buildGiving(m_goodPass), &presenter);
        // Only the trust is taken away. Build, presenter and folder stay supplied, so a settings
        // error can only come from looking up the default trust.
        withDefaultTrust.trust.reset();
        const auto defaulted = finish(WalletService::addToWallet(CardStyle(), withDefaultTrust));
        // The file and the variable are put back before the checks, because a failing QVERIFY
        // returns at once and would leave the later tests with this configuration.
        QFile::remove(configFile);
        if (configHome)
            qputenv("XDG_CONFIG_HOME", *configHome);
        else
            qunsetenv("XDG_CONFIG_HOME");

        QVERIFY(!supplied);
        // Both calls use the same presenter, so a count of 1 means that only the first call got as
        // far as showing a pass.
        QCOMPARE(presenter.shownSerials.size(), 1);
        QVERIFY(errorOf<SigningConfigError>(defaulted));
    }

    void invalidPassWhenTheSheetCannotBeShown()
    {
        RecordingPresenter presenter;
        presenter.answer = false;
        const auto failure
            = finish(WalletService::addToWallet(CardStyle(), options(buildGiving(m_goodPass), &presenter)));
        QCOMPARE(errorOf<WalletError>(failure), WalletError(WalletError::Case::invalidPass));
        // The pass was loaded and offered once, so the error comes from the presenter's answer and
        // not from the bytes.
        QCOMPARE(presenter.shownSerials.size(), 1);
    }
};

QTEST_MAIN(TestWalletService)
#include "tst_walletservice.moc"
