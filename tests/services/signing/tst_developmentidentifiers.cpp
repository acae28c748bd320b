// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/signing/DevelopmentIdentifiers.h"

#include <QTest>

using namespace tessera;

using namespace Qt::StringLiterals;

class TestDevelopmentIdentifiers : public QObject
{
    Q_OBJECT

private slots:
    void warnsOnlyForADevelopmentIdentifierSignedElsewhere_data()
    {
        QTest::addColumn<QString>("passTypeIdentifier");
        QTest::addColumn<QString>("teamIdentifier");
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<bool>("warns");

        const QString devType = QString::fromUtf16(PassSettingsDefaults::passTypeIdentifier);
        const QString devTeam = QString::fromUtf16(PassSettingsDefaults::teamIdentifier);
        const QString ownType = u"pass.ro.exemplu.carduri"_s;
        const QString ownTeam = u"AB12CD34EF"_s;
        const QString remote = u"https://semnare.example.ro/tessera/sign.php"_s;

        QTest::newRow("development ids, 127.0.0.1")
            << devType << devTeam << u"http://127.0.0.1:8443/tessera/sign.php"_s << false;
        QTest::newRow("development ids, ::1")
            << devType << devTeam << u"https://[::1]:8443/tessera/sign.php"_s << false;
        QTest::newRow("development ids, localhost")
            << devType << devTeam << u"https://localhost/tessera/sign.php"_s << false;
        QTest::newRow("development ids, remote host") << devType << devTeam << remote << true;
        QTest::newRow("development pass type, remote host") << devType << ownTeam << remote << true;
        QTest::newRow("development team, remote host") << ownType << devTeam << remote << true;
        QTest::newRow("development ids, a name that starts like localhost")
            << devType << devTeam << u"https://localhost.example.com/tessera/sign.php"_s << true;
        QTest::newRow("own ids, remote host") << ownType << ownTeam << remote << false;
        QTest::newRow("own ids, 127.0.0.1") << ownType << ownTeam << u"http://127.0.0.1/tessera/sign.php"_s << false;
        QTest::newRow("development ids, no endpoint") << devType << devTeam << QString() << false;
    }
    void warnsOnlyForADevelopmentIdentifierSignedElsewhere()
    {
        QFETCH(QString, passTypeIdentifier);
        QFETCH(QString, teamIdentifier);
        QFETCH(QString, endpoint);
        QFETCH(bool, warns);
        const QString text = DevelopmentIdentifiers::warning({passTypeIdentifier, teamIdentifier}, QUrl(endpoint));
        QCOMPARE(!text.isEmpty(), warns);
        if (warns)
            QVERIFY2(text.contains(u"de dezvoltare"_s) && text.contains(u"TESSERA_TEAM_ID"_s), qPrintable(text));
    }
};

QTEST_GUILESS_MAIN(TestDevelopmentIdentifiers)
#include "tst_developmentidentifiers.moc"
