// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/CommandLine.h"
#include "cli/SendCommand.h"
#include "model/CardStore.h"
#include "services/wallet/PassPackage.h"
#include "tests/fixtures/DevSignerProcess.h"
#include "tests/fixtures/QrReading.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

using namespace tessera;
using namespace Qt::StringLiterals;

namespace {

// Tests the send command in two ways. Two tests start the built program through startSend and
// judge its link, messages and exit code, one with stdout on a pipe and one with stdout on a
// pseudo-terminal. The refusal rows call runCommandLine inside the test process instead. All of
// them depend on initTestCase, which starts the signer, occupies a port and stores the card whose
// id is passed to send.
const QString developmentLine = u"Pass-ul are semnătura de dezvoltare a tessera-signer; un iPhone nu îl va accepta."_s;
const QString unencryptedLine = u"Pass-ul trece necriptat prin rețeaua locală"_s;

} // namespace

/// `tessera send` as a person runs it: the `tessera` program hands it to tessera-commands, which
/// builds the pass through the development signer and serves it on 127.0.0.1.
class TestSendCommand : public QObject
{
    Q_OBJECT

private:
    // Holds the signer's folder, the card store and the child's config folder. It is declared
    // before m_signer, so it is destroyed after it and the folder outlives the signer object.
    QTemporaryDir m_root;
    DevSignerProcess m_signer;
    QTcpServer m_busy; ///< holds a port, for a send that asks for it
    QString m_cardId;

    [[nodiscard]] QString dataDir() const { return m_root.filePath(u"data"_s); }

    // The signing settings reach the child through its environment alone; the test process's own
    // environment stays unchanged, which the refusal rows rely on. The call returns without
    // waiting, so the caller has to read the output and wait for the end. lifetimeMs sets how long
    // the link may live, in milliseconds.
    void startSend(QProcess &process, int lifetimeMs, const QStringList &extra = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"TESSERA_SIGNING_ENDPOINT"_s, m_signer.endpoint().toString());
        environment.insert(u"TESSERA_SIGNING_SECRET"_s, m_signer.secret());
        environment.insert(u"TESSERA_SIGNING_CA"_s, m_signer.caFile());
        // Keeps the settings of the user who runs the tests out of the child.
        environment.insert(u"XDG_CONFIG_HOME"_s, m_root.filePath(u"config"_s));
        environment.insert(u"TESSERA_SEND_TTL_MS"_s, QString::number(lifetimeMs));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(TESSERA_PROGRAM),
                      QStringList{u"--data-dir"_s, dataDir(), u"send"_s, m_cardId, u"--address"_s, u"127.0.0.1"_s}
                          + extra);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        // No port is given, so the system picks a free one. The server keeps listening until the
        // test object goes, so the port is still taken when the busy-port row runs.
        QVERIFY(m_busy.listen(QHostAddress::LocalHost));
        QVERIFY2(m_signer.start(m_root.filePath(u"signer"_s)), m_signer.standardError().constData());
        CardStyle card;
        card.title = u"Librăria Cărturești"_s;
        card.barcodeValue = u"4006381333931"_s;
        card.barcodeFormat = BarcodeFormat::qr;
        CardStore store(dataDir());
        QVERIFY(store.append({card}));
        // The child finds the card by this id in the same data directory, so the id must come from
        // the very card that was appended.
        m_cardId = card.idText();
    }

    void cleanupTestCase() { m_signer.stop(); }

    void sendsThePassUntilItIsDownloaded()
    {
        QProcess process;
        // Long enough for this test to fetch the link on a busy machine; the command ends when it
        // is up, as the two minutes after the download are longer.
        startSend(process, 8000);
        // A read may bring just part of the line, so pieces are joined until the line end arrives.
        // If nothing comes for 60 seconds the loop stops, and the checks below fail showing what
        // was read.
        QByteArray firstLine;
        while (!firstLine.endsWith('\n') && process.waitForReadyRead(60000))
            firstLine += process.readLine();
        const QUrl url(QString::fromUtf8(firstLine.trimmed()), QUrl::StrictMode);
        QVERIFY2(url.isValid() && url.host() == u"127.0.0.1"_s, firstLine.constData());
        // The file name comes from the title: "Librăria Cărturești" loses its diacritics and its
        // space becomes a hyphen.
        QVERIFY2(url.path().endsWith(u"/Libraria-Carturesti.pkpass"_s), firstLine.constData());

        QNetworkAccessManager network;
        // The link is on loopback, so a proxy configured on the machine must not take the request.
        network.setProxy(QNetworkProxy::NoProxy);
        QNetworkReply *reply = network.get(QNetworkRequest(url));
        // The request runs through the event loop, which does not turn between get() and this
        // line, so the signal cannot be missed.
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(finished.wait(30000));
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(reply->header(QNetworkRequest::ContentTypeHeader).toString(), u"application/vnd.apple.pkpass"_s);
        // The pass is checked against the signer's own CA file, not the system's trusted
        // authorities.
        const auto loaded = PassPackage::load(reply->readAll(), PassTrust::caFile(m_signer.caFile()));
        if (const auto *refusal = std::get_if<Failure>(&loaded))
            QFAIL(qPrintable(failureCode(refusal->reason) + u' ' + refusal->detail));
        QCOMPARE(std::get<LoadedPass>(loaded).barcode->message, u"4006381333931"_s);
        delete reply;

        QVERIFY(process.waitForFinished(60000));
        const QString err = QString::fromUtf8(process.readAllStandardError());
        QCOMPARE(process.exitCode(), 0);
        // The added line end requires this sentence to close its line; the unencrypted warning
        // below may be followed by more text.
        QVERIFY2(err.contains(developmentLine + u'\n'), qPrintable(err));
        QVERIFY2(err.contains(unencryptedLine), qPrintable(err));
        QVERIFY2(err.contains(u"\nDescărcat de 127.0.0.1\n"_s), qPrintable(err));
        // The link line was already taken by readLine above, so anything left here would be extra
        // output.
        QCOMPARE(process.readAllStandardOutput(), QByteArray()); // not a terminal: the link alone
    }

    /// On a terminal the link comes with its QR code; unused, the link expires and the command
    /// fails.
    void drawsTheQrCodeOnATerminalAndFailsWhenNothingWasDownloaded()
    {
        int terminal = -1;
        int terminalSide = -1;
        termios mode{};
        cfmakeraw(&mode); // no line-end translation: the bytes arrive as written
        QVERIFY(::openpty(&terminal, &terminalSide, nullptr, &mode, nullptr) == 0);
        ::fcntl(terminal, F_SETFL, O_NONBLOCK);
        QProcess process;
        // Runs in the child after QProcess has set up its pipes and before the program starts, so
        // it replaces the stdout pipe with the terminal. Stderr stays a pipe and is read
        // separately below.
        process.setChildProcessModifier([terminalSide] { ::dup2(terminalSide, STDOUT_FILENO); });
        startSend(process, 300);

        QByteArray shown;
        // The descriptor is non-blocking: once nothing is waiting, read returns -1 and the loop
        // ends instead of hanging.
        const auto readTerminal = [&] {
            char buffer[4096];
            for (ssize_t count; (count = ::read(terminal, buffer, sizeof buffer)) > 0;)
                shown.append(buffer, count);
        };
        // The terminal's buffer is limited, so it is emptied about every 100 ms while the child
        // runs; a child blocked on a full buffer would never finish.
        while (!process.waitForFinished(100))
            readTerminal();
        // Picks up what was written between the last read and the exit.
        readTerminal();
        ::close(terminal);
        ::close(terminalSide);

        QCOMPARE(process.exitCode(), 1);
        const QString err = QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(err.endsWith(u"Legătura s-a închis și pass-ul nu a fost descărcat.\n"_s), qPrintable(err));
        QStringList lines = QString::fromUtf8(shown).split(u'\n', Qt::SkipEmptyParts);
        QVERIFY2(lines.size() > 10, shown.constData());
        // Takes the link off the list, so that just the drawn code is left for readHalfBlocks.
        const QString link = lines.takeFirst();
        QVERIFY2(link.startsWith(u"http://127.0.0.1:"_s), qPrintable(link));
        const auto modules = readHalfBlocks(lines);
        QVERIFY2(modules, shown.constData());
        // The code must carry exactly the link printed above it, port and path included.
        QCOMPARE(decodeQr(*modules), link);
    }

    void refusesAnAddressOrPortItCannotUse_data()
    {
        // The arguments are appended to a plain send call; the message is the expected start of
        // stderr, not its full text.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");

        QTest::newRow("every address") << QStringList{u"--address"_s, u"0.0.0.0"_s} << u"„0.0.0.0” nu este"_s;
        QTest::newRow("every IPv6 address") << QStringList{u"--address"_s, u"::"_s} << u"„::” nu este"_s;
        QTest::newRow("a name") << QStringList{u"--address"_s, u"telefon.local"_s} << u"„telefon.local” nu este"_s;
        // Not this machine's address, and a port another program holds: refused before the pass is
        // built and signed (this process has no signing service, which would fail otherwise).
        QTest::newRow("another machine's address")
            << QStringList{u"--address"_s, u"8.8.8.8"_s} << u"„8.8.8.8” nu este o adresă a acestui calculator"_s;
        const QString busy = QString::number(m_busy.serverPort());
        QTest::newRow("a busy port") << QStringList{u"--address"_s, u"127.0.0.1"_s, u"--port"_s, busy}
                                     << u"Legătura nu poate asculta pe 127.0.0.1:%1: "_s.arg(busy);
        // Ports end at 65535, so 70000 is a number but not a port.
        QTest::newRow("port out of range") << QStringList{u"--port"_s, u"70000"_s} << u"Portul „70000”"_s;
        QTest::newRow("port not a number") << QStringList{u"--port"_s, u"opt"_s} << u"Portul „opt”"_s;
        QTest::newRow("an option of another command")
            << QStringList{u"--output"_s, u"x.pkpass"_s} << u"Opțiunea --output nu se folosește"_s;
    }
    void refusesAnAddressOrPortItCannotUse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QString out;
        QString err;
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        const int status
            = runCommandLine(QStringList{u"tessera"_s, u"--data-dir"_s, dataDir(), u"send"_s, m_cardId} + arguments,
                             outStream, errStream, cardCommands() + SendCommand::commands());
        // A refusal is a usage error, distinct from the status 1 of a link that expired unused.
        QCOMPARE(status, int(exitUsage));
        QVERIFY2(err.startsWith(message), qPrintable(err));
        QCOMPARE(err.count(u'\n'), 1); // one line
        QCOMPARE(out, QString());
    }
};

QTEST_MAIN(TestSendCommand)
#include "tst_sendcommand.moc"
