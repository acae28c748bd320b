#include "AppSession.h"
#include "CardStore.h"
#include "DevSignerProcess.h"

#include <QQuickItem>
#include <QStandardPaths>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// A signing service that refuses the request: the editor shows the generic text in its error
// section and the wallet button can be pressed again. A process of its own, because the signing
// settings are read once per process.
class TestAppSigningRefused : public QObject
{
    Q_OBJECT

private:
    DevSignerProcess m_signer;
    QTemporaryDir m_signerState;

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_signerState.isValid());
        QVERIFY2(m_signer.start(m_signerState.path()), m_signer.standardError().constData());
        qputenv("TESSERA_SIGNING_ENDPOINT", m_signer.endpoint().toString().toUtf8());
        qputenv("TESSERA_SIGNING_CA", m_signer.caFile().toUtf8());
        QString wrong = m_signer.secret();
        wrong[0] = wrong[0] == u'0' ? u'1' : u'0';
        qputenv("TESSERA_SIGNING_SECRET", wrong.toUtf8());
    }

    void cleanupTestCase() { m_signer.stop(); }

    void refusedSigningShowsTheErrorAndFreesTheButton()
    {
        CardStyle card;
        card.title = u"Sala"_qs;
        card.barcodeValue = u"401"_qs;
        AppSession session({card});
        QVERIFY(session.ok());
        ScreenDriver &screen = session.screen();
        QVERIFY(screen.click(u"Sala"_qs));
        QVERIFY(screen.waitFor(u"Adaugă în Wallet"_qs));
        QVERIFY(screen.click(u"Adaugă în Wallet"_qs));
        const QString error = u"Operațiunea nu a putut fi finalizată."_qs;
        QVERIFY(screen.waitFor(error, 30000));
        QTRY_VERIFY(screen.find(u"Adaugă în Wallet"_qs) && screen.find(u"Adaugă în Wallet"_qs)->isEnabled());
        QVERIFY(!screen.find(u"Anulează"_qs));
        QCOMPARE(session.app().store().cards(), QList<CardStyle>{card});
        QVERIFY(!QFile::exists(session.dataPath(u"Wallet/"_qs + card.idText() + u".pkpass"_qs)));

        // Pressed again, the error goes away at the press, while the signing service has not yet
        // answered, and comes back with its refusal.
        QVERIFY(screen.click(u"Adaugă în Wallet"_qs));
        QVERIFY(!screen.find(error));
        QVERIFY(screen.waitFor(error, 30000));
    }
};

QTEST_MAIN(TestAppSigningRefused)
#include "tst_appsigningrefused.moc"
