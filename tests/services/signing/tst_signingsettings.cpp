// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/signing/SigningConfigError.h"
#include "services/signing/SigningSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace tessera;

using namespace Qt::StringLiterals;

namespace {

// Checks how SigningSettings::load combines tessera.conf with three environment variables, and
// when it refuses the file. Tests that need a file write it with writeConfig, content and mode
// chosen by the test, then load it and compare the fields or the error. The environment belongs to
// the whole process, so it is cleared before and after each test. The two secrets differ so that a
// comparison tells which source was used.
const QString fileSecret = u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"_s;
const QString environmentSecret = u"bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"_s;

// Covers the three variables the tests set; another one set by a test must be added here, or its
// value would carry over into the next test.
void unsetSigningEnvironment()
{
    qunsetenv("TESSERA_SIGNING_ENDPOINT");
    qunsetenv("TESSERA_SIGNING_SECRET");
    qunsetenv("TESSERA_SIGNING_CA");
}

} // namespace

class TestSigningSettings : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;

    // Returns the path of the new file, or an empty string when it can't be opened.
    QString writeConfig(const QByteArray &content, QFile::Permissions permissions)
    {
        const QString path = m_folder.filePath(u"tessera.conf"_s);
        // Starting from a new file keeps the mode of an earlier test from carrying over.
        QFile::remove(path);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(content);
        file.close();
        // The mode is set explicitly, so the umask of the shell that runs the tests has no say in
        // the result.
        file.setPermissions(permissions);
        return path;
    }

    // The CA path is relative on purpose: fileValuesAreUsedWhenTheEnvironmentIsSilent expects it
    // to be resolved against the folder of tessera.conf.
    const QByteArray config = "[signing]\n"
                              "endpoint=https://semnare.example.ro/tessera/sign.php\n"
                              "secret="
        + fileSecret.toLatin1()
        + "\n"
          "ca=certs/ca.pem\n";
    static constexpr QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;

private slots:
    // Clears what the shell may have passed in; cleanup then removes what the test itself set,
    // even when the test failed midway.
    void init() { unsetSigningEnvironment(); }
    void cleanup() { unsetSigningEnvironment(); }

    void fileValuesAreUsedWhenTheEnvironmentIsSilent()
    {
        const QString path = writeConfig(config, ownerOnly);
        const SigningSettings settings = SigningSettings::load(path);
        QCOMPARE(settings.endpoint, u"https://semnare.example.ro/tessera/sign.php"_s);
        QCOMPARE(settings.secret, fileSecret);
        QCOMPARE(settings.caFile, m_folder.filePath(u"certs/ca.pem"_s));
    }

    // The file holds all three values too, so each comparison proves an override and not just a
    // filled gap.
    void environmentWinsOverTheFile()
    {
        const QString path = writeConfig(config, ownerOnly);
        qputenv("TESSERA_SIGNING_ENDPOINT", "http://127.0.0.1:8443/tessera/sign.php");
        qputenv("TESSERA_SIGNING_SECRET", environmentSecret.toLatin1());
        qputenv("TESSERA_SIGNING_CA", "/etc/tessera/ca.pem");
        const SigningSettings settings = SigningSettings::load(path);
        QCOMPARE(settings.endpoint, u"http://127.0.0.1:8443/tessera/sign.php"_s);
        QCOMPARE(settings.secret, environmentSecret);
        QCOMPARE(settings.caFile, u"/etc/tessera/ca.pem"_s);
    }

    // A missing file is no error. The fields come out empty only because init has cleared the
    // environment.
    void missingFileGivesEmptySettings()
    {
        const SigningSettings settings = SigningSettings::load(m_folder.filePath(u"absent.conf"_s));
        QVERIFY(settings.endpoint.isEmpty());
        QVERIFY(settings.secret.isEmpty());
        QVERIFY(settings.caFile.isEmpty());
    }

    void fileWithTheSecretThatOthersCanReadIsRefused_data()
    {
        QTest::addColumn<int>("permissions");
        QTest::addColumn<bool>("environmentSecret");
        QTest::newRow("group may read") << int(ownerOnly | QFile::ReadGroup) << false;
        QTest::newRow("everyone may read") << int(ownerOnly | QFile::ReadGroup | QFile::ReadOther) << false;
        // Write access for others is enough for a refusal, even where they can't read the secret.
        QTest::newRow("others may write") << int(ownerOnly | QFile::WriteOther) << false;
        // The file's secret would lose to the environment's here, yet its mode is still checked.
        QTest::newRow("even when the environment holds the secret") << int(ownerOnly | QFile::ReadOther) << true;
    }
    void fileWithTheSecretThatOthersCanReadIsRefused()
    {
        QFETCH(int, permissions);
        QFETCH(bool, environmentSecret);
        const QString path = writeConfig(config, QFile::Permissions::fromInt(permissions));
        // The fetched flag hides the constant of the same name, hence the leading colons.
        if (environmentSecret)
            qputenv("TESSERA_SIGNING_SECRET", ::environmentSecret.toLatin1());
        // Kept outside the try block so that the checks run after it; it stays empty, and fails
        // the test, when load throws nothing.
        std::optional<SigningConfigError> error;
        try {
            (void)SigningSettings::load(path);
        } catch (const SigningConfigError &refusal) {
            error = refusal;
        }
        QVERIFY(error);
        QVERIFY2(error->message().contains(path), qPrintable(error->message()));
        QVERIFY(error->message().contains(u"chmod 600"_s));
        QVERIFY(!error->message().contains(fileSecret));
        // what() is a second way for the text to reach a log, so it is held to the same rule as
        // message().
        QVERIFY(!QString::fromUtf8(error->what()).contains(fileSecret));
    }

    // The mode matters only when the file holds a secret: this one has mode 0644 and no secret
    // key, and is loaded.
    void readableFileWithoutASecretIsAccepted()
    {
        const QString path = writeConfig("[signing]\nendpoint=https://semnare.example.ro/tessera/sign.php\n",
                                         ownerOnly | QFile::ReadGroup | QFile::ReadOther);
        QCOMPARE(SigningSettings::load(path).endpoint, u"https://semnare.example.ro/tessera/sign.php"_s);
    }
};

QTEST_GUILESS_MAIN(TestSigningSettings)
#include "tst_signingsettings.moc"
