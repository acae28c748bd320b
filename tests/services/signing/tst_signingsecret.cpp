// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/SettingsReader.h"
#include "services/signing/SigningConfigError.h"
#include "services/signing/SigningSecretFile.h"
#include "services/signing/SigningSecretStore.h"
#include "services/signing/SigningSession.h"
#include "services/signing/SigningSettings.h"
#include "services/signing/SigningSettingsFile.h"
#include "services/tasks/WaitForTask.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace tessera;
using namespace Qt::StringLiterals;

namespace {

const QString storeSecret = u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"_s;
const QString fileSecret = u"bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"_s;
const QString configSecret = u"cccccccccccccccccccccccccccccccccccccccccccccccc"_s;
const QString environmentSecret = u"dddddddddddddddddddddddddddddddddddddddddddddddd"_s;

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes, QFile::Permissions permissions)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    return file.setPermissions(permissions);
}

constexpr QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;

// The file's mode bits, as chmod sets them.
unsigned modeOf(const QString &path)
{
    struct stat status
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

} // namespace

// Where the signing secret is kept and read from: the system's secret store where one runs, the
// 0600 file beside tessera.conf otherwise, and the order in which they are read. This test runs
// twice: without any session bus (the store never answers, and everything falls back to the file),
// and on a D-Bus session of its own with GNOME Keyring unlocked (TESSERA_TEST_SECRET_SERVICE=1).
class TestSigningSecret : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    bool m_storeRuns = false;

    [[nodiscard]] static QString config() { return settingsFilePath(); }
    [[nodiscard]] static QString secretFile() { return SigningSecretFile::pathFor(config()); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qunsetenv("XDG_CONFIG_HOME");
        QStandardPaths::setTestModeEnabled(true);
        m_storeRuns = qEnvironmentVariable("TESSERA_TEST_SECRET_SERVICE") == u"1";
        QVERIFY(config().startsWith(m_home.path()));
    }

    void init()
    {
        qunsetenv("TESSERA_SIGNING_SECRET");
        QDir(QFileInfo(config()).absolutePath()).removeRecursively();
        (void)waitForTask(SigningSecretStore::remove(config()));
    }

    // The secret is saved in the store where one answers, else in a 0600 file; never in
    // tessera.conf, whose old secret key goes, and from which the secret is read back.
    void aSavedSecretIsKeptOutOfTheSettingsFile()
    {
        QVERIFY(QDir().mkpath(QFileInfo(config()).absolutePath()));
        QVERIFY(writeFile(
            config(), "[signing]\nendpoint=https://semnare.example.ro/sign\nsecret=" + configSecret.toLatin1() + "\n",
            ownerOnly));

        const SigningSettingsFile::SecretSaved saved
            = waitForTask(SigningSettingsFile::saveSecret(config(), storeSecret));
        QVERIFY(saved.ok());
        QCOMPARE(saved.place, m_storeRuns ? SecretPlace::secretStore : SecretPlace::secretFile);

        const QByteArray settings = contentOf(config());
        QVERIFY2(!settings.contains(storeSecret.toLatin1()) && !settings.contains(configSecret.toLatin1()),
                 settings.constData());
        QVERIFY(settings.contains("endpoint=https://semnare.example.ro/sign"));
        if (m_storeRuns) {
            QVERIFY(!QFile::exists(secretFile()));
        } else {
            QCOMPARE(contentOf(secretFile()), storeSecret.toLatin1() + '\n');
            QCOMPARE(modeOf(secretFile()), 0600u);
        }

        const SigningSettings read = waitForTask(SigningSettings::loadWithStore(config()));
        QCOMPARE(read.secret, storeSecret);
        QCOMPARE(read.secretSource,
                 m_storeRuns ? SigningSettings::SecretSource::secretStore : SigningSettings::SecretSource::secretFile);
        // The command line's blocking read finds it too.
        SigningSession session;
        QCOMPARE(session.target().secret, storeSecret.toLatin1());
    }

    // The order: the environment, the store (where tessera.conf says it holds the secret), the
    // secret file, tessera.conf's own key.
    void theSecretIsReadInItsOrder_data()
    {
        QTest::addColumn<bool>("inEnvironment");
        QTest::addColumn<bool>("inStore");
        QTest::addColumn<bool>("inFile");
        QTest::addColumn<QString>("expected");
        QTest::newRow("environment over all") << true << true << true << environmentSecret;
        QTest::newRow("store over the file") << false << true << true << storeSecret;
        QTest::newRow("file over tessera.conf") << false << false << true << fileSecret;
        QTest::newRow("tessera.conf last") << false << false << false << configSecret;
    }
    void theSecretIsReadInItsOrder()
    {
        QFETCH(bool, inEnvironment);
        QFETCH(bool, inStore);
        QFETCH(bool, inFile);
        QFETCH(QString, expected);
        if (inStore && !inEnvironment && !m_storeRuns)
            QSKIP("no secret store runs here");

        QVERIFY(QDir().mkpath(QFileInfo(config()).absolutePath()));
        QByteArray settings
            = "[signing]\nendpoint=https://semnare.example.ro/sign\nsecret=" + configSecret.toLatin1() + "\n";
        if (inStore && m_storeRuns) {
            QCOMPARE(waitForTask(SigningSecretStore::write(config(), storeSecret)), SigningSecretStore::Answer::done);
            settings += "secretInStore=true\n";
        }
        QVERIFY(writeFile(config(), settings, ownerOnly));
        if (inFile)
            QCOMPARE(SigningSecretFile::write(secretFile(), fileSecret), 0);
        if (inEnvironment)
            qputenv("TESSERA_SIGNING_SECRET", environmentSecret.toLatin1());

        QCOMPARE(waitForTask(SigningSettings::loadWithStore(config())).secret, expected);
        SigningSession session;
        QCOMPARE(session.target().secret, expected.toLatin1());
    }

    // tessera.conf that says the store holds the secret, while no store answers (or it lost the
    // entry): the file and then tessera.conf's key are read, as if it said nothing.
    void aStoreWithoutTheSecretFallsBackToTheFile()
    {
        QVERIFY(QDir().mkpath(QFileInfo(config()).absolutePath()));
        QVERIFY(writeFile(config(), "[signing]\nsecretInStore=true\n", ownerOnly));
        QCOMPARE(SigningSecretFile::write(secretFile(), fileSecret), 0);
        QCOMPARE(waitForTask(SigningSettings::loadWithStore(config())).secret, fileSecret);
    }

    void aSecretFileOthersMayReadIsRefused()
    {
        QVERIFY(QDir().mkpath(QFileInfo(config()).absolutePath()));
        QVERIFY(writeFile(secretFile(), fileSecret.toLatin1() + '\n', ownerOnly | QFile::ReadOther));
        try {
            (void)SigningSettings::load(config());
            QFAIL("the secret of a file that others may read was used");
        } catch (const SigningConfigError &error) {
            QVERIFY(error.message().contains(secretFile()));
            QVERIFY(!error.message().contains(fileSecret));
        }
    }

    // A session reads the settings again once this process saved new ones.
    void aSessionTakesSettingsSavedAfterItsFirstRead()
    {
        QVERIFY(SigningSettingsFile::write(config(), {u"https://unu.example.ro/sign"_s, {}, {}, {}}));
        QVERIFY(waitForTask(SigningSettingsFile::saveSecret(config(), fileSecret)).ok());
        SigningSession session;
        QCOMPARE(session.target().endpoint, QUrl(u"https://unu.example.ro/sign"_s));

        QVERIFY(SigningSettingsFile::write(config(), {u"https://doi.example.ro/sign"_s, {}, {}, {}}));
        QVERIFY(waitForTask(SigningSettingsFile::saveSecret(config(), storeSecret)).ok());
        waitForTask(session.prepare());
        QCOMPARE(session.target().endpoint, QUrl(u"https://doi.example.ro/sign"_s));
        QCOMPARE(session.target().secret, storeSecret.toLatin1());
    }
};

QTEST_GUILESS_MAIN(TestSigningSecret)
#include "tst_signingsecret.moc"
