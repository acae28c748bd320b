// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "archive/ZipLimits.h"
#include "services/errors/FailureText.h"

#include <QTest>

using namespace tessera;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(tessera::FailureReason)

class TestFailureText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    /// The texts the wallet check shows; a limit is said as the pass limits have it.
    void describesInRomanian_data()
    {
        QTest::addColumn<FailureReason>("reason");
        QTest::addColumn<QString>("text");
        using R = FailureReason;
        QTest::newRow("archive-too-large") << R::archiveTooLarge << u"arhiva depășește 10 MiB"_s;
        QTest::newRow("too-many-entries") << R::tooManyEntries << u"arhiva are mai mult de 64 de fișiere"_s;
        QTest::newRow("entry-too-large") << R::entryTooLarge << u"un fișier din arhivă depășește 8 MiB"_s;
        QTest::newRow("content-too-large") << R::contentTooLarge << u"conținutul arhivei depășește 32 MiB"_s;
        QTest::newRow("budget-exhausted")
            << R::budgetExhausted
            << u"fișierul cere la dezarhivare mai mult decât poate cere un fișier importat: peste 512 MiB citiți și "
               u"dezarhivați sau peste 20000 de fișiere citite"_s;
        QTest::newRow("unknown-issuer")
            << R::unknownIssuer
            << u"emitent necunoscut: pass-ul este semnat de o autoritate în care Tessera nu are încredere"_s;
    }
    void describesInRomanian()
    {
        QFETCH(FailureReason, reason);
        QFETCH(QString, text);
        QCOMPARE(describeFailure(reason), text);
    }

    void messageAddsTheDetail()
    {
        QCOMPARE(failureMessage({FailureReason::digestMismatch, u"\"icon.png\""_s}),
                 u"amprenta SHA-1 a unui fișier nu se potrivește cu manifestul: \"icon.png\""_s);
        QCOMPARE(failureMessage({FailureReason::notAnArchive, {}}), u"nu este o arhivă ZIP lizibilă"_s);
        QCOMPARE(failureCode(FailureReason::untrustedSigner), u"untrustedSigner"_s);
    }
};

QTEST_GUILESS_MAIN(TestFailureText)
#include "tst_failuretext.moc"
