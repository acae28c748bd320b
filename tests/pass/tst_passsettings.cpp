// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pass/PassSettings.h"

#include "model/SettingsReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace tessera;

class TestPassSettings : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_folder;

    QString writeConfig(const QByteArray &text)
    {
        const QString path = m_folder.filePath(QStringLiteral("tessera.conf"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        QCoreApplication::setApplicationName(QStringLiteral("tessera"));
        QStandardPaths::setTestModeEnabled(true);
    }

    void init()
    {
        qunsetenv("TESSERA_PASS_TYPE_ID");
        qunsetenv("TESSERA_TEAM_ID");
    }

    void checksTheForm_data()
    {
        QTest::addColumn<QString>("passType");
        QTest::addColumn<QString>("team");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("refusedSetting");
        const QString team = QStringLiteral("AB12CD34EF");
        const QString passType = QStringLiteral("pass.ro.exemplu.carduri");
        const int none = -1;
        const int typeRefused = int(PassSettingsError::Setting::passTypeIdentifier);
        const int teamRefused = int(PassSettingsError::Setting::teamIdentifier);
        QTest::newRow("defaults") << QStringLiteral("pass.ro.tessera.dev") << QStringLiteral("TESSERA000") << true
                                  << none;
        QTest::newRow("hyphen-and-digits") << QStringLiteral("pass.com.my-shop2.loyalty") << team << true << none;
        QTest::newRow("no-pass-prefix") << QStringLiteral("com.exemplu.carduri") << team << false << typeRefused;
        QTest::newRow("upper-case-prefix") << QStringLiteral("PASS.ro.exemplu") << team << false << typeRefused;
        QTest::newRow("prefix-only") << QStringLiteral("pass.") << team << false << typeRefused;
        QTest::newRow("one-label") << QStringLiteral("pass.exemplu") << team << false << typeRefused;
        QTest::newRow("empty-label") << QStringLiteral("pass.ro..exemplu") << team << false << typeRefused;
        QTest::newRow("trailing-dot") << QStringLiteral("pass.ro.exemplu.") << team << false << typeRefused;
        QTest::newRow("space") << QStringLiteral("pass.ro.ex emplu") << team << false << typeRefused;
        QTest::newRow("leading-hyphen") << QStringLiteral("pass.ro.-exemplu") << team << false << typeRefused;
        QTest::newRow("non-ascii") << QStringLiteral("pass.ro.băcănie") << team << false << typeRefused;
        QTest::newRow("label-of-64") << (QStringLiteral("pass.ro.") + QString(64, u'a')) << team << false
                                     << typeRefused;
        QTest::newRow("empty-type") << QString() << team << false << typeRefused;
        QTest::newRow("team-lower-case") << passType << QStringLiteral("ab12cd34ef") << false << teamRefused;
        QTest::newRow("team-nine") << passType << QStringLiteral("AB12CD34E") << false << teamRefused;
        QTest::newRow("team-eleven") << passType << QStringLiteral("AB12CD34EF0") << false << teamRefused;
        QTest::newRow("team-punctuation") << passType << QStringLiteral("AB12CD-4EF") << false << teamRefused;
        QTest::newRow("team-fullwidth-digit") << passType << QStringLiteral("AB12CD34E\uFF11") << false << teamRefused;
        QTest::newRow("team-empty") << passType << QString() << false << teamRefused;
    }

    void checksTheForm()
    {
        QFETCH(QString, passType);
        QFETCH(QString, team);
        QFETCH(bool, accepted);
        QFETCH(int, refusedSetting);
        try {
            checkPassSettings({passType, team});
            QVERIFY(accepted);
        } catch (const PassSettingsError &error) {
            QVERIFY2(!accepted, qPrintable(error.message()));
            QCOMPARE(int(error.setting()), refusedSetting);
            QCOMPARE(error.value(),
                     refusedSetting == int(PassSettingsError::Setting::teamIdentifier) ? team : passType);
            QVERIFY(error.message().contains(QStringLiteral("nu este valid")));
            QVERIFY(error.message().contains(u'„' + error.value() + u'”'));
            QCOMPARE(QString::fromUtf8(error.what()), error.message());
        }
    }

    void readsTheConfigFile()
    {
        const QString path = writeConfig("passTypeIdentifier=pass.ro.magazin.fidelitate\n"
                                         "teamIdentifier=Z9Y8X7W6V5\n");
        const PassSettings settings = loadPassSettings(path);
        QCOMPARE(settings.passTypeIdentifier, QStringLiteral("pass.ro.magazin.fidelitate"));
        QCOMPARE(settings.teamIdentifier, QStringLiteral("Z9Y8X7W6V5"));
    }

    void environmentOverridesTheFile()
    {
        const QString path = writeConfig("passTypeIdentifier=pass.ro.magazin.fidelitate\n"
                                         "teamIdentifier=Z9Y8X7W6V5\n");
        qputenv("TESSERA_PASS_TYPE_ID", "pass.ro.din.mediu");
        PassSettings settings = loadPassSettings(path);
        QCOMPARE(settings.passTypeIdentifier, QStringLiteral("pass.ro.din.mediu"));
        QCOMPARE(settings.teamIdentifier, QStringLiteral("Z9Y8X7W6V5"));

        qputenv("TESSERA_TEAM_ID", "ENV0000001");
        settings = loadPassSettings(path);
        QCOMPARE(settings.teamIdentifier, QStringLiteral("ENV0000001"));

        qputenv("TESSERA_TEAM_ID", ""); // set but empty: the file's value stands
        settings = loadPassSettings(path);
        QCOMPARE(settings.teamIdentifier, QStringLiteral("Z9Y8X7W6V5"));
    }

    void missingValuesFallBackToDevelopmentDefaults()
    {
        const PassSettings settings = loadPassSettings(m_folder.filePath(QStringLiteral("absent.conf")));
        QCOMPARE(settings.passTypeIdentifier, QStringLiteral("pass.ro.tessera.dev"));
        QCOMPARE(settings.teamIdentifier, QStringLiteral("TESSERA000"));

        const PassSettings halfSet = loadPassSettings(writeConfig("teamIdentifier=Z9Y8X7W6V5\n"));
        QCOMPARE(halfSet.passTypeIdentifier, QStringLiteral("pass.ro.tessera.dev"));
        QCOMPARE(halfSet.teamIdentifier, QStringLiteral("Z9Y8X7W6V5"));
    }

    void malformedConfiguredValuesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<QByteArray>("passTypeVariable");
        QTest::addColumn<QByteArray>("teamVariable");
        QTest::newRow("file-type") << QByteArray("passTypeIdentifier=ro.magazin\n") << QByteArray() << QByteArray();
        QTest::newRow("file-team") << QByteArray("teamIdentifier=abc\n") << QByteArray() << QByteArray();
        QTest::newRow("comma-is-not-a-list")
            << QByteArray("passTypeIdentifier=pass.ro.a,pass.ro.b\n") << QByteArray() << QByteArray();
        QTest::newRow("env-type") << QByteArray() << QByteArray("pass") << QByteArray();
        QTest::newRow("env-team-over-good-file")
            << QByteArray("teamIdentifier=Z9Y8X7W6V5\n") << QByteArray() << QByteArray("Z9Y8X7W6V5 ");
    }

    void malformedConfiguredValuesAreRefused()
    {
        QFETCH(QByteArray, config);
        QFETCH(QByteArray, passTypeVariable);
        QFETCH(QByteArray, teamVariable);
        if (!passTypeVariable.isEmpty())
            qputenv("TESSERA_PASS_TYPE_ID", passTypeVariable);
        if (!teamVariable.isEmpty())
            qputenv("TESSERA_TEAM_ID", teamVariable);
        QVERIFY_THROWS_EXCEPTION(PassSettingsError, (void)loadPassSettings(writeConfig(config)));
    }

    void defaultPathIsInTheApplicationConfigFolder()
    {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
        QCOMPARE(settingsFilePath(), QDir(folder).filePath(QStringLiteral("tessera.conf")));
        QVERIFY(folder.endsWith(QStringLiteral("/tessera")));
        QVERIFY(QDir().mkpath(folder));
        QFile file(settingsFilePath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("passTypeIdentifier=pass.ro.implicit.test\n");
        file.close();
        QCOMPARE(loadPassSettings().passTypeIdentifier, QStringLiteral("pass.ro.implicit.test"));
        QVERIFY(file.remove());
    }
};

QTEST_GUILESS_MAIN(TestPassSettings)
#include "tst_passsettings.moc"
