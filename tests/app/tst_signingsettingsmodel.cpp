// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/viewmodels/SigningSettingsModel.h"
#include "services/signing/SigningSecretFile.h"
#include "services/signing/SigningSettings.h"
#include "tests/fixtures/DevSignerProcess.h"
#include "tests/fixtures/SigningPeer.h"

#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace tessera;
using namespace Qt::StringLiterals;

namespace {

// 48 lower-case hexadecimal digits, so it passes the model's check of the form; only the signer
// can refuse it, as a secret that is not its own.
const QString otherSecret = u"0123456789abcdef0123456789abcdef0123456789abcdef"_s;

// A file that cannot be opened reads as empty. A check that something is not in the content
// therefore needs a check first that there is content.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The mask drops the file type and keeps the permission bits: a regular file's 0100600 becomes
// 0600. A file that cannot be examined gives 0, which never matches an expected 0600.
unsigned modeOf(const QString &path)
{
    struct stat status
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// These variables override the fields of the model, so a value from the developer's shell or from
// an earlier test would change the results. It runs both before and after each test.
void unsetSigningEnvironment()
{
    for (const char *variable : {"TESSERA_SIGNING_ENDPOINT", "TESSERA_SIGNING_SECRET", "TESSERA_SIGNING_CA",
                                 "TESSERA_PASS_TYPE_ID", "TESSERA_TEAM_ID"})
        qunsetenv(variable);
}

// Runs the model's test of the connection to its end: it returns at once, busy, and the GUI thread
// stays free while the request runs.
[[nodiscard]] bool testConnection(SigningSettingsModel &model)
{
    // Busy has to be true right after the call: a model that did the request inside the call would
    // already be finished here, and the helper returns false.
    model.testConnection();
    if (!model.isBusy() || !model.isTesting())
        return false;
    // Waits with the event loop running, for 30 seconds at most. True means only that the test
    // ended; callers look at `statusIsError()` to learn how.
    return QTest::qWaitFor([&] { return !model.isBusy(); }, 30000);
}

} // namespace

// The signing settings screen's model, on a tessera.conf of its own and without any secret store
// (the test runs with no session bus), against the development signer on loopback.
class TestSigningSettingsModel : public QObject
{
    Q_OBJECT

    QTemporaryDir m_signerState;
    // One signer serves all the tests. It is declared after the folder with its state, so it is
    // destroyed first, while that folder still exists.
    DevSignerProcess m_signer;
    std::unique_ptr<QTemporaryDir> m_config;

    // Lies in the current test's own folder, so it can be called only after `init()`. Neither the
    // file nor its `tessera` subfolder exists until something is saved.
    [[nodiscard]] QString configFile() const { return m_config->filePath(u"tessera/tessera.conf"_s); }

    // The path is set before the model is used, which keeps the user's real settings out of the
    // test. A second model on the same path shows what the first one saved.
    [[nodiscard]] std::unique_ptr<SigningSettingsModel> makeModel() const
    {
        auto model = std::make_unique<SigningSettingsModel>();
        model->setConfigFile(configFile());
        return model;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_signerState.isValid());
        // A failure in `initTestCase` skips all the tests, so the signer's error output is given
        // as the reason.
        QVERIFY2(m_signer.start(m_signerState.path()), m_signer.standardError().constData());
    }

    void init()
    {
        unsetSigningEnvironment();
        // Replacing the old folder deletes it with its settings and secret, so each test starts
        // with nothing saved.
        m_config = std::make_unique<QTemporaryDir>();
    }

    void cleanup() { unsetSigningEnvironment(); }

    // What was saved is read back by a new screen and by the signing settings themselves, and the
    // secret is in the 0600 file, never in tessera.conf.
    void savedSettingsAreReadBack()
    {
        auto model = makeModel();
        model->setEndpoint(m_signer.endpoint().toString());
        model->setCaFile(m_signer.caFile());
        model->setPassTypeIdentifier(u"pass.ro.exemplu.carduri"_s);
        model->setTeamIdentifier(u"AB12CD34EF"_s);
        model->enterSecret(m_signer.secret());
        // The spy has to be there before `save()`, because a signal sent earlier would not be
        // counted.
        QSignalSpy saved(model.get(), &SigningSettingsModel::saved);
        model->save();
        QVERIFY(QTest::qWaitFor([&] { return !model->isBusy(); }, 10000));
        QVERIFY2(!model->statusIsError(), qPrintable(model->status()));
        QCOMPARE(saved.size(), 1);
        // Once saved, the secret no longer counts as newly entered.
        QVERIFY(!model->hasNewSecret());

        const QByteArray settings = contentOf(configFile());
        QVERIFY(!settings.isEmpty());
        QVERIFY2(!settings.contains(m_signer.secret().toLatin1()), settings.constData());
        const QString secretFile = SigningSecretFile::pathFor(configFile());
        // The file ends in a newline that is not part of the secret: `SigningSettings::load` below
        // has to give the secret back without it.
        QCOMPARE(contentOf(secretFile), m_signer.secret().toLatin1() + '\n');
        QCOMPARE(modeOf(secretFile), 0600u);
        QVERIFY(model->status().contains(secretFile));

        const auto again = makeModel();
        QCOMPARE(again->endpoint(), m_signer.endpoint().toString());
        QCOMPARE(again->caFile(), m_signer.caFile());
        QCOMPARE(again->passTypeIdentifier(), u"pass.ro.exemplu.carduri"_s);
        QCOMPARE(again->teamIdentifier(), u"AB12CD34EF"_s);
        QVERIFY(again->secretState().contains(secretFile));
        const SigningSettings read = SigningSettings::load(configFile());
        QCOMPARE(read.endpoint, m_signer.endpoint().toString());
        QCOMPARE(read.secret, m_signer.secret());
        QCOMPARE(read.caFile, m_signer.caFile());

        // The saved secret is what a test with an empty secret field uses.
        QVERIFY(testConnection(*again));
        QVERIFY2(!again->statusIsError(), qPrintable(again->status()));
    }

    void valuesWithoutTheirFormAreRefused_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("said");
        QTest::newRow("short secret") << u"secret"_s << u"abc123"_s << u"48 de caractere"_s;
        // Right length and right digits, but in capitals, so this row shows that the letter case
        // is checked as well as the count.
        QTest::newRow("upper-case secret") << u"secret"_s << otherSecret.toUpper() << u"48 de caractere"_s;
        QTest::newRow("pass type") << u"passTypeIdentifier"_s << u"ro.exemplu"_s << u"pass."_s;
        QTest::newRow("team") << u"teamIdentifier"_s << u"ab12"_s << u"zece"_s;
    }
    void valuesWithoutTheirFormAreRefused()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, said);
        auto model = makeModel();
        model->setEndpoint(m_signer.endpoint().toString());
        // The secret goes in through `enterSecret()`, the other fields by property name.
        // `setProperty` returns false for a name the class does not declare, so a misspelled row
        // fails here.
        if (field == u"secret")
            model->enterSecret(value);
        else
            QVERIFY(model->setProperty(field.toLatin1().constData(), value));
        model->save();
        // The refusal comes within `save()` itself, so there is nothing to wait for.
        QVERIFY(!model->isBusy());
        QVERIFY(model->statusIsError());
        QVERIFY2(model->status().contains(said), qPrintable(model->status()));
        // The valid address is not saved either: one bad field keeps both files from being
        // written.
        QVERIFY(!QFile::exists(configFile()));
        QVERIFY(!QFile::exists(SigningSecretFile::pathFor(configFile())));
    }

    // What `tessera-signer --dev` prints, pasted in as it is, fills the address, the CA and the
    // secret, and the test then signs.
    void theSignersPrintoutFillsTheFieldsAndTheTestSigns()
    {
        auto model = makeModel();
        // The extra heading line shows that lines without a setting in them are passed over.
        QVERIFY(model->takeSignerOutput(u"Tessera signer (dev)\n"_s + QString::fromUtf8(m_signer.standardOutput())));
        QCOMPARE(model->endpoint(), m_signer.endpoint().toString());
        QCOMPARE(model->caFile(), m_signer.caFile());
        QVERIFY(model->hasNewSecret());
        // The state names the file the secret came from and, as the next line checks, never the
        // secret.
        QVERIFY(model->secretState().contains(m_signer.secretFile()));
        QVERIFY(!model->secretState().contains(m_signer.secret()));

        QVERIFY(testConnection(*model));
        QVERIFY2(!model->statusIsError(), qPrintable(model->status()));
        QCOMPARE(model->status(), u"Conexiunea merge: serviciul de semnare a semnat un manifest de probă."_s);
        QVERIFY(!QFile::exists(configFile())); // a test saves nothing

        QVERIFY(!model->takeSignerOutput(u"nimic de folos"_s));
        QVERIFY(model->statusIsError());
    }

    // A failed test says in one line what failed.
    void aFailedTestSaysWhy_data()
    {
        QTest::addColumn<bool>("wrongSecret");
        QTest::addColumn<QString>("said");
        QTest::newRow("wrong secret") << true << u"Serviciul de semnare a refuzat cererea: Secret lipsă sau greșit."_s;
        QTest::newRow("refused connection") << false << u"serverul a refuzat conexiunea"_s;
    }
    void aFailedTestSaysWhy()
    {
        QFETCH(bool, wrongSecret);
        QFETCH(QString, said);
        auto model = makeModel();
        // Set in both rows, so that an unknown certificate cannot be the reason for the failure.
        model->setCaFile(m_signer.caFile());
        if (wrongSecret) {
            model->setEndpoint(m_signer.endpoint().toString());
            model->enterSecret(otherSecret);
        } else {
            // Listening without a port number lets the system pick a free one. Closing the server
            // before the test leaves a port where connections are refused.
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            const quint16 port = closed.serverPort();
            closed.close();
            model->setEndpoint(u"https://127.0.0.1:%1/tessera/sign.php"_s.arg(port));
            model->enterSecret(m_signer.secret());
        }
        QVERIFY(testConnection(*model));
        QVERIFY(model->statusIsError());
        QVERIFY2(model->status().contains(said), qPrintable(model->status()));
        QVERIFY(!model->status().contains(u'\n'));
        QVERIFY(!model->status().contains(otherSecret) && !model->status().contains(m_signer.secret()));
    }

    // The environment wins over the fields, in the test as when a pass is signed, and the screen
    // says so for each field it overrides, never quoting the secret.
    void theEnvironmentWinsAndIsNamed()
    {
        SigningPeer peer;
        peer.answer(200, "semnătură");
        // Set before the model is made. If a check fails and leaves the function early,
        // `cleanup()` still removes the variables.
        qputenv("TESSERA_SIGNING_ENDPOINT", peer.endpoint().toUtf8());
        qputenv("TESSERA_SIGNING_SECRET", otherSecret.toLatin1());
        auto model = makeModel();
        // The fields hold the real signer's working values, so a successful test alone would prove
        // nothing; the request counted at `peer` shows that the environment was used.
        model->setEndpoint(m_signer.endpoint().toString());
        model->enterSecret(m_signer.secret());

        const QVariantMap notes = model->environmentNotes();
        QVERIFY(notes.value(u"endpoint"_s).toString().contains(u"TESSERA_SIGNING_ENDPOINT"_s));
        QVERIFY(notes.value(u"endpoint"_s).toString().contains(peer.endpoint()));
        QVERIFY(notes.value(u"secret"_s).toString().contains(u"TESSERA_SIGNING_SECRET"_s));
        QVERIFY(!notes.value(u"secret"_s).toString().contains(otherSecret));
        // `init()` removed the CA variable and this test does not set it, so that field has no
        // note.
        QVERIFY(!notes.contains(u"caFile"_s));

        QVERIFY(testConnection(*model));
        QVERIFY2(!model->statusIsError(), qPrintable(model->status()));
        QCOMPARE(peer.received().size(), 1);
        bool sentTheEnvironmentsSecret = false;
        // HTTP header names ignore case, so the name is compared that way, but the value has to
        // match exactly. One matching header among all those sent is enough to set the flag.
        for (const auto &[name, value] : peer.received().first().headers)
            sentTheEnvironmentsSecret
                |= name.compare("X-Tessera-Secret", Qt::CaseInsensitive) == 0 && value == otherSecret.toLatin1();
        QVERIFY(sentTheEnvironmentsSecret);
    }
};

QTEST_GUILESS_MAIN(TestSigningSettingsModel)
#include "tst_signingsettingsmodel.moc"
