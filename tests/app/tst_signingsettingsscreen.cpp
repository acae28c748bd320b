// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "archive/ZipLimits.h"
#include "archive/ZipReader.h"
#include "model/CardStore.h"
#include "model/SettingsReader.h"
#include "services/signing/SigningSecretFile.h"
#include "tests/app/AppSession.h"
#include "tests/fixtures/DevSignerProcess.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace tessera;
using namespace Qt::StringLiterals;

namespace {

// Walks through the window as a person would: a pass attempt fails without settings, signing is
// set up on the settings screen, and the same card then becomes a stored pass. initTestCase
// prepares a private home folder, clears the signing variables and starts a signer process, so it
// has to finish before the session is created. The signer's standard output is what the test
// pastes, and its endpoint, CA file and secret are what the screen is checked against. The single
// test is one long sequence in which each step relies on the screen the previous one left open.
void unsetSigningEnvironment()
{
    for (const char *variable : {"TESSERA_SIGNING_ENDPOINT", "TESSERA_SIGNING_SECRET", "TESSERA_SIGNING_CA",
                                 "TESSERA_PASS_TYPE_ID", "TESSERA_TEAM_ID", "TESSERA_PASS_CA"})
        qunsetenv(variable);
}

// pass.json of the pass archive at `path`.
QJsonObject passJsonOf(const QString &path)
{
    QFile file(path);
    // An unreadable file, a refused archive and an archive without pass.json all give an empty
    // object, so the caller's comparisons fail on an empty identifier instead of crashing.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    auto opened = ZipReader::open(file.readAll(), ZipLimits::pass());
    auto *reader = std::get_if<std::unique_ptr<ZipReader>>(&opened);
    if (!reader)
        return {};
    auto read = (*reader)->read(u"pass.json"_s);
    const QByteArray *bytes = std::get_if<QByteArray>(&read);
    return bytes ? QJsonDocument::fromJson(*bytes).object() : QJsonObject();
}

} // namespace

// A person who started Tessera from the desktop menu, with no signing variable in its environment,
// sets signing up in the window and makes a pass.
class TestSigningSettingsScreen : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    // Declared before m_signer, so it is destroyed after it and the folder outlives the process
    // object that was started on it.
    QTemporaryDir m_signerState;
    DevSignerProcess m_signer;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // With the two XDG variables unset, the configuration and state folders fall back to paths
        // under HOME, so a developer's own settings are neither read nor overwritten.
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_STATE_HOME");
        qputenv("TESSERA_OWN_FILE_DIALOGS", "1");
        QStandardPaths::setTestModeEnabled(true);
        QGuiApplication::setQuitOnLastWindowClosed(false);
        unsetSigningEnvironment();
        QVERIFY(m_signerState.isValid());
        QVERIFY2(m_signer.start(m_signerState.path()), m_signer.standardError().constData());
    }

    void cleanupTestCase() { m_signer.stop(); }

    void theSettingsScreenFilledInMakesAPass()
    {
        CardStyle card;
        card.title = u"Cafeneaua Verde"_s;
        card.barcodeValue = u"CV-42"_s;
        AppSession session({card});
        QVERIFY(session.ok());
        ScreenDriver &screen = session.screen();

        // Without settings the editor's failure leads to the screen.
        QVERIFY(screen.click(u"Cafeneaua Verde"_s));
        QVERIFY(screen.waitFor(u"Adaugă în Wallet"_s));
        QVERIFY(screen.click(u"Adaugă în Wallet"_s));
        QVERIFY(screen.waitFor(u"Setări semnare…"_s, 30000));
        // The failure is scrolled into view with the way to the settings, without a person scrolling.
        QQuickItem *toSettings = screen.find(u"Setări semnare…"_s);
        // The bottom edge is compared in scene coordinates and polled, because the scrolling may
        // still be under way when the button is first found.
        QTRY_VERIFY(toSettings->mapRectToScene(QRectF(0, 0, toSettings->width(), toSettings->height())).bottom()
                    <= screen.window().height());
        QVERIFY(screen.click(u"Setări semnare…"_s));
        QVERIFY(screen.waitFor(u"Testează conexiunea"_s));
        QVERIFY(screen.click(u"Înapoi"_s));
        // The settings screen must be gone before the next click, or the second "Înapoi" could hit
        // its button again instead of the editor's.
        QVERIFY(screen.waitGone(u"Testează conexiunea"_s));
        QVERIFY(screen.click(u"Înapoi"_s));

        // From the list: the gear, then what tessera-signer printed, pasted.
        QVERIFY(screen.waitFor(u"Setări semnare"_s));
        QVERIFY(screen.click(u"Setări semnare"_s));
        QVERIFY(screen.waitFor(u"Testează conexiunea"_s));
        QQuickItem *printout = nullptr;
        // The label's text can match several items, and only the text edit can take the paste. It
        // is recognised by class name because QQuickTextEdit is a private Qt class.
        for (QQuickItem *item : screen.findAll(u"Ce a tipărit tessera-signer"_s)) {
            if (item->inherits("QQuickTextEdit"))
                printout = item;
        }
        QVERIFY(printout);
        QGuiApplication::clipboard()->setText(QString::fromUtf8(m_signer.standardOutput()));
        screen.click(printout);
        // Key events go to the item with active focus, so Ctrl+V sent any earlier could be lost.
        QTRY_VERIFY(printout->hasActiveFocus());
        QTest::keyClick(&screen.window(), Qt::Key_V, Qt::ControlModifier);
        // The endpoint showing up proves that the printout was taken apart into fields. The CA
        // file must be visible too, while the secret must not be.
        QVERIFY(screen.waitFor(m_signer.endpoint().toString()));
        QVERIFY(screen.find(m_signer.caFile()));
        QVERIFY(!screen.find(m_signer.secret()));
        QVERIFY(screen.type(u"Identificatorul tipului de pass"_s, u"pass.ro.exemplu.carduri"_s));
        QVERIFY(screen.type(u"Identificatorul echipei"_s, u"AB12CD34EF"_s));

        QVERIFY(screen.click(u"Testează conexiunea"_s));
        QVERIFY(screen.waitFor(u"Conexiunea merge: serviciul de semnare a semnat un manifest de probă."_s, 30000));
        QVERIFY(screen.click(u"Salvează"_s));
        const QString secretFile = SigningSecretFile::pathFor(settingsFilePath());
        // Saving can finish after the click has returned, so the file is waited for.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(secretFile), 10000);
        QVERIFY(screen.waitFor(u"Salvat. Niciun depozit de secrete nu răspunde, așa că secretul este în „%1”, pe care "
                               u"doar dumneavoastră îl puteți citi."_s.arg(secretFile)));
        QFile settings(settingsFilePath());
        QVERIFY(settings.open(QIODevice::ReadOnly));
        // The secret belongs in its own file and must not leak into the general settings file.
        QVERIFY(!settings.readAll().contains(m_signer.secret().toLatin1()));

        // Back on the list, the card becomes a pass signed with what was saved.
        QVERIFY(screen.click(u"Înapoi"_s));
        QVERIFY(screen.waitGone(u"Testează conexiunea"_s));
        QVERIFY(screen.click(u"Cafeneaua Verde"_s));
        QVERIFY(screen.waitFor(u"Adaugă în Wallet"_s));
        QVERIFY(screen.click(u"Adaugă în Wallet"_s));
        QVERIFY(screen.waitFor(u"Anulează"_s, 30000));
        QVERIFY(screen.click(u"Adaugă"_s));
        // The confirmation has to close before the stored file is looked for.
        QVERIFY(screen.waitGone(u"Anulează"_s));
        const QString stored = session.dataPath(u"Wallet/"_s + card.idText() + u".pkpass"_s);
        QVERIFY(QFile::exists(stored));
        const QJsonObject pass = passJsonOf(stored);
        QCOMPARE(pass.value(u"passTypeIdentifier"_s).toString(), u"pass.ro.exemplu.carduri"_s);
        QCOMPARE(pass.value(u"teamIdentifier"_s).toString(), u"AB12CD34EF"_s);
    }
};

QTEST_MAIN(TestSigningSettingsScreen)
#include "tst_signingsettingsscreen.moc"
