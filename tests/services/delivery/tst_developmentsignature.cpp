// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/delivery/DevelopmentSignature.h"
#include "services/signing/PassBuild.h"
#include "services/tasks/WaitForTask.h"
#include "tests/fixtures/DevSignerProcess.h"
#include "tests/fixtures/PassFixtures.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tessera;
using namespace Qt::StringLiterals;

// Has a running signer process sign a pass, then checks that isDevelopmentSigned accepts it and
// turns down a pass from another CA, bytes that are no pass, and empty input.
class TestDevelopmentSignature : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tellsTheDevelopmentSignerFromOthers()
    {
        QTemporaryDir state;
        QVERIFY(state.isValid());
        // Declared after the temporary directory, so it is destroyed first and its state folder
        // outlives it.
        DevSignerProcess signer;
        QVERIFY2(signer.start(state.filePath(u"signer"_s)), signer.standardError().constData());
        CardStyle card;
        card.title = u"Librăria Cărturești"_s;
        card.barcodeValue = u"12345"_s;
        const QByteArray development = waitForTask(
            PassBuilder::buildWith(card, {u"pass.ro.exemplu.carduri"_s, u"AB12CD34EF"_s},
                                   SigningSettings{signer.endpoint().toString(), signer.secret(), signer.caFile()}));
        // Stopped before the check, so the answer has to come without this signer running.
        signer.stop();
        QVERIFY(DevelopmentSignature::isDevelopmentSigned(development));

        // Another CA, even one that calls itself a development CA, is not tessera-signer's.
        const TestSigner other(u"Tessera CA de dezvoltare"_s);
        QVERIFY(!DevelopmentSignature::isDevelopmentSigned(PassFixtures::goodPass(other)));
        // These bytes begin with the signature of a ZIP entry, so looking at the first four alone
        // would not rule them out.
        QVERIFY(!DevelopmentSignature::isDevelopmentSigned("PK\x03\x04 not a pass"));
        QVERIFY(!DevelopmentSignature::isDevelopmentSigned(QByteArray()));
    }
};

QTEST_MAIN(TestDevelopmentSignature)
#include "tst_developmentsignature.moc"
