#include "cli/CommandLine.h"
#include "cli/PassCommands.h"
#include "cli/WindowRequest.h"
#include "model/CardJson.h"
#include "model/CardStore.h"
#include "tests/services/scanner/DrawnBarcode.h"
#include "tests/services/signing/SigningPeer.h"
#include "tests/services/wallet/PassFixtures.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace tessera;

namespace {

struct Run
{
    int status;
    QString out;
    QString err;
};

QList<Command> allCommands()
{
    return cardCommands() + PassCommands::commands();
}

// True when `text` holds a character a terminal acts on, tab and line feed aside.
bool holdsControl(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u < 0x20 && u != u'\t' && u != u'\n') || (u >= 0x7f && u <= 0x9f);
    });
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    Run run(QStringList arguments)
    {
        arguments.prepend(m_dir.path());
        arguments.prepend(QStringLiteral("--data-dir"));
        arguments.prepend(QStringLiteral("tessera"));
        QString out;
        QString err;
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        const int status = runCommandLine(arguments, outStream, errStream, allCommands());
        return {status, out, err};
    }

    [[nodiscard]] QByteArray fileBytes() const
    {
        QFile file(m_dir.filePath(QStringLiteral("cards.json")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private Q_SLOTS:
    void init() { QFile::remove(m_dir.filePath(QStringLiteral("cards.json"))); }

    void addEditShowListDelete()
    {
        const Run added = run({QStringLiteral("add"), QStringLiteral("--title"), QStringLiteral("Lidl Plus"),
                               QStringLiteral("--barcode"), QStringLiteral("123/456"), QStringLiteral("--format"),
                               QStringLiteral("QR"), QStringLiteral("--no-gradient")});
        QCOMPARE(added.status, int(exitOk));
        const QString id = added.out.trimmed();
        QVERIFY(parseCanonicalUuid(id));
        QCOMPARE(id, id.toUpper());

        const CardStyle stored = CardStore(m_dir.path()).cards().value(0);
        QCOMPARE(stored.title, QStringLiteral("Lidl Plus"));
        QCOMPARE(stored.barcodeFormat, BarcodeFormat::qr);
        QVERIFY(!stored.useGradient);
        QCOMPARE(stored.backgroundColorHex, QStringLiteral("#1C1C1E"));

        const QString logoPath = m_dir.filePath(QStringLiteral("logo.bin"));
        QFile logo(logoPath);
        QVERIFY(logo.open(QIODevice::WriteOnly));
        logo.write("\x89PNG fake");
        logo.close();
        QCOMPARE(run({QStringLiteral("edit"), id.toLower(), QStringLiteral("--organization"), QStringLiteral("Lidl"),
                      QStringLiteral("--logo"), logoPath})
                     .status,
                 int(exitOk));

        const Run shown = run({QStringLiteral("show"), id});
        QCOMPARE(shown.status, int(exitOk));
        const auto card = CardJson::decode(shown.out.trimmed().toUtf8());
        QVERIFY(card);
        QCOMPARE(card->organizationName, QStringLiteral("Lidl"));
        QCOMPARE(card->logoImageData, QByteArray("\x89PNG fake"));
        QCOMPARE(card->title, QStringLiteral("Lidl Plus"));

        const Run listed = run({QStringLiteral("list")});
        QVERIFY(listed.out.contains(QStringLiteral("Lidl Plus")));
        QVERIFY(listed.out.contains(id));
        QCOMPARE(run({QStringLiteral("list"), QStringLiteral("--json")}).out.trimmed().toUtf8(), fileBytes());

        QCOMPARE(run({QStringLiteral("delete"), id}).status, int(exitOk));
        QCOMPARE(fileBytes(), QByteArray("[]"));
    }

    void errorsChangeNothing_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        const QString unknownId = QStringLiteral("3F2504E0-4F89-41D3-9A0C-0305E82C3301");
        QTest::newRow("unknown-command") << QStringList{QStringLiteral("frobnicate")} << int(exitUsage);
        QTest::newRow("no-command") << QStringList{} << int(exitUsage);
        QTest::newRow("unknown-option") << QStringList{QStringLiteral("list"), QStringLiteral("--colour")}
                                        << int(exitUsage);
        QTest::newRow("option-of-other-command")
            << QStringList{QStringLiteral("list"), QStringLiteral("--title"), QStringLiteral("x")} << int(exitUsage);
        QTest::newRow("missing-value") << QStringList{QStringLiteral("add"), QStringLiteral("--title")}
                                       << int(exitUsage);
        QTest::newRow("unknown-format") << QStringList{QStringLiteral("add"), QStringLiteral("--format"),
                                                       QStringLiteral("ean13")}
                                        << int(exitUsage);
        QTest::newRow("both-gradients") << QStringList{QStringLiteral("add"), QStringLiteral("--gradient"),
                                                       QStringLiteral("--no-gradient")}
                                        << int(exitUsage);
        QTest::newRow("unreadable-logo") << QStringList{QStringLiteral("add"), QStringLiteral("--logo"),
                                                        QStringLiteral("/nonexistent/logo.png")}
                                         << int(exitFailed);
        QTest::newRow("unknown-id-edit") << QStringList{QStringLiteral("edit"), unknownId, QStringLiteral("--title"),
                                                        QStringLiteral("x")}
                                         << int(exitFailed);
        QTest::newRow("unknown-id-delete") << QStringList{QStringLiteral("delete"), unknownId} << int(exitFailed);
        QTest::newRow("unknown-id-show") << QStringList{QStringLiteral("show"), unknownId} << int(exitFailed);
        QTest::newRow("malformed-id") << QStringList{QStringLiteral("show"), QStringLiteral("42")} << int(exitUsage);
        QTest::newRow("missing-id") << QStringList{QStringLiteral("delete")} << int(exitUsage);
    }

    void errorsChangeNothing()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QCOMPARE(run({QStringLiteral("add"), QStringLiteral("--title"), QStringLiteral("kept")}).status, int(exitOk));
        const QByteArray before = fileBytes();
        const Run result = run(arguments);
        QCOMPARE(result.status, status);
        QVERIFY(!result.err.trimmed().isEmpty());
        QCOMPARE(result.err.count(u'\n'), 1);
        QCOMPARE(fileBytes(), before);
    }

    void windowOrCommand_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("window");
        QTest::addColumn<QString>("dataDirectory");
        QTest::addColumn<QString>("screenshotDirectory");
        const QString data = QDir::current().absoluteFilePath(QStringLiteral("cards"));
        QTest::newRow("nothing") << QStringList{} << true << QString() << QString();
        QTest::newRow("data-dir") << QStringList{QStringLiteral("--data-dir"), QStringLiteral("cards")} << true << data
                                  << QString();
        QTest::newRow("data-dir=") << QStringList{QStringLiteral("--data-dir=cards")} << true << data << QString();
        QTest::newRow("screenshot-after-data-dir")
            << QStringList{QStringLiteral("--data-dir"), QStringLiteral("cards"), QStringLiteral("--screenshot"),
                           QStringLiteral("shots")}
            << true << data << QStringLiteral("shots");
        QTest::newRow("command") << QStringList{QStringLiteral("--data-dir"), QStringLiteral("cards"),
                                                QStringLiteral("list")}
                                 << false << QString() << QString();
        QTest::newRow("help") << QStringList{QStringLiteral("--help")} << false << QString() << QString();
        QTest::newRow("data-dir-without-folder")
            << QStringList{QStringLiteral("--data-dir")} << false << QString() << QString();
        QTest::newRow("data-dir-twice") << QStringList{QStringLiteral("--data-dir"), QStringLiteral("a"),
                                                       QStringLiteral("--data-dir"), QStringLiteral("b")}
                                        << false << QString() << QString();
        QTest::newRow("unknown-option") << QStringList{QStringLiteral("--colour")} << false << QString() << QString();
    }

    void windowOrCommand()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, window);
        arguments.prepend(QStringLiteral("tessera"));
        const std::optional<WindowRequest> request = windowRequest(arguments);
        QCOMPARE(request.has_value(), window);
        if (!request)
            return;
        QTEST(request->dataDirectory, "dataDirectory");
        QTEST(request->screenshotDirectory, "screenshotDirectory");
    }

    void unreadableCardsFileIsToldUntilASaveReplacesIt()
    {
        QFile file(m_dir.filePath(QStringLiteral("cards.json")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("nu este JSON");
        file.close();
        const Run listed = run({QStringLiteral("list")});
        QCOMPARE(listed.status, int(exitOk));
        const QStringList kept = QDir(m_dir.path()).entryList({QStringLiteral("cards.json.unreadable-*")}, QDir::Files);
        QCOMPARE(kept.size(), 1);
        QCOMPARE(listed.err,
                 QStringLiteral("Fișierul cards.json nu a putut fi citit; cardurile vechi sunt păstrate în %1.\n")
                     .arg(m_dir.filePath(kept.first())));

        const Run added = run({QStringLiteral("add"), QStringLiteral("--title"), QStringLiteral("nou")});
        QCOMPARE(added.status, int(exitOk));
        QCOMPARE(added.err, listed.err);
        QCOMPARE(run({QStringLiteral("list")}).err, QString());
        QVERIFY(QFile::remove(m_dir.filePath(kept.first())));
    }

    void helpIsRomanian()
    {
        const Run help = run({QStringLiteral("--help")});
        QCOMPARE(help.status, int(exitOk));
        QVERIFY(help.out.contains(QStringLiteral("Folosire: tessera")));
        QVERIFY(!help.out.contains(QStringLiteral("Usage")));
    }

    void scanPrintsTheCodeAndAppliesIt()
    {
        const QString ean13 = m_dir.filePath(QStringLiteral("EAN13.PNG"));
        QVERIFY(drawBarcode(QStringLiteral("EAN-13"), QStringLiteral("8413000065504")).save(ean13, "PNG"));
        QImage blank(400, 300, QImage::Format_Grayscale8);
        blank.fill(255);
        const QString noCode = m_dir.filePath(QStringLiteral("blank.jpg"));
        QVERIFY(blank.save(noCode, "JPEG"));

        const QString id = run({QStringLiteral("add"), QStringLiteral("--format"), QStringLiteral("qr")}).out.trimmed();
        const Run scanned = run({QStringLiteral("scan"), ean13, QStringLiteral("--apply"), id});
        QCOMPARE(scanned.status, int(exitOk));
        QCOMPARE(scanned.out, QStringLiteral("{\"value\":\"8413000065504\",\"format\":\"PKBarcodeFormatCode128\"}\n"));
        const CardStyle card = CardStore(m_dir.path()).cards().constLast();
        QCOMPARE(card.barcodeValue, QStringLiteral("8413000065504"));
        QCOMPARE(card.barcodeFormat, BarcodeFormat::code128);

        const QByteArray before = fileBytes();
        const Run nothing = run({QStringLiteral("scan"), noCode, QStringLiteral("--apply"), id});
        QCOMPARE(nothing.status, int(exitFailed));
        QCOMPARE(nothing.err, QStringLiteral("Nu am putut citi niciun cod de bare din poza asta.\n"));
        QCOMPARE(fileBytes(), before);
        QCOMPARE(run({QStringLiteral("scan"), m_dir.filePath(QStringLiteral("cards.json"))}).status, int(exitFailed));
    }

    /// A code read from a photo is printed exactly, as JSON, with every control character escaped:
    /// DEL and the C1 controls too, which JSON itself would let through.
    void scannedControlsAreJsonEscapes()
    {
        const QString value = QStringLiteral("a\u009b2J\u001b[31mb\u007f");
        const QString picture = m_dir.filePath(QStringLiteral("controls.png"));
        QVERIFY(drawBarcode(QStringLiteral("QRCode"), value).save(picture));
        const Run scanned = run({QStringLiteral("scan"), picture});
        QCOMPARE(scanned.status, int(exitOk));
        QCOMPARE(scanned.out,
                 QStringLiteral("{\"value\":\"a\\u009b2J\\u001b[31mb\\u007f\",\"format\":\"PKBarcodeFormatQR\"}\n"));
        QCOMPARE(QJsonDocument::fromJson(scanned.out.toUtf8()).object().value(QStringLiteral("value")).toString(),
                 value);
    }

    void passWithUnusableSigningSettingsWritesNothing()
    {
        const QString id = run({QStringLiteral("add"), QStringLiteral("--barcode"), QStringLiteral("1")}).out.trimmed();
        const QString output = m_dir.filePath(QStringLiteral("card.pkpass"));
        qputenv("TESSERA_SIGNING_ENDPOINT", "http://signer.example.com/tessera/sign.php");
        qputenv("TESSERA_SIGNING_SECRET", QByteArray(48, 'a'));
        const Run result = run({QStringLiteral("pass"), id, QStringLiteral("-o"), output});
        qunsetenv("TESSERA_SIGNING_ENDPOINT");
        qunsetenv("TESSERA_SIGNING_SECRET");
        QCOMPARE(result.status, int(exitFailed));
        QVERIFY(!result.err.contains(QString(48, u'a')));
        QVERIFY(!QFile::exists(output));
        QCOMPARE(run({QStringLiteral("pass"), id}).status, int(exitUsage));
    }

    void failedSaveFailsTheCommand()
    {
        // The data folder lies under a plain file, so cards.json can never be written.
        const QString blocker = m_dir.filePath(QStringLiteral("plain-file"));
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QString out;
        QString err;
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        const int status = runCommandLine({QStringLiteral("tessera"), QStringLiteral("--data-dir"),
                                           blocker + QStringLiteral("/data"), QStringLiteral("add")},
                                          outStream, errStream, allCommands());
        QCOMPARE(status, int(exitFailed));
        QVERIFY(err.startsWith(QStringLiteral("Cardurile nu au putut fi salvate")));
        QVERIFY(out.isEmpty());
    }

    /// A pass that keeps the development identifiers but goes to a remote service is announced on
    /// standard error before it is signed; here the signing then stops at the unreadable CA file.
    void developmentIdentifiersSignedElsewhereAreAnnounced_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<bool>("warns");
        const QString remote = QStringLiteral("https://semnare.example.ro/tessera/sign.php");
        QTest::newRow("pass, remote service")
            << QStringList{QStringLiteral("pass"), QStringLiteral("-o"), QStringLiteral("card.pkpass")} << remote
            << true;
        QTest::newRow("wallet add, remote service")
            << QStringList{QStringLiteral("wallet"), QStringLiteral("add")} << remote << true;
        QTest::newRow("pass, loopback service")
            << QStringList{QStringLiteral("pass"), QStringLiteral("-o"), QStringLiteral("card.pkpass")}
            << QStringLiteral("https://127.0.0.1:8443/tessera/sign.php") << false;
    }
    void developmentIdentifiersSignedElsewhereAreAnnounced()
    {
        QFETCH(QStringList, command);
        QFETCH(QString, endpoint);
        QFETCH(bool, warns);
        const QString id = run({QStringLiteral("add"), QStringLiteral("--barcode"), QStringLiteral("1")}).out.trimmed();
        QStringList arguments = command;
        arguments.insert(command.first() == u"pass" ? 1 : 2, id);
        qputenv("TESSERA_SIGNING_ENDPOINT", endpoint.toUtf8());
        qputenv("TESSERA_SIGNING_SECRET", QByteArray(48, 'a'));
        qputenv("TESSERA_SIGNING_CA", QFile::encodeName(m_dir.filePath(QStringLiteral("missing-ca.pem"))));
        const Run result = run(arguments);
        qunsetenv("TESSERA_SIGNING_ENDPOINT");
        qunsetenv("TESSERA_SIGNING_SECRET");
        qunsetenv("TESSERA_SIGNING_CA");

        QCOMPARE(result.status, int(exitFailed));
        const QStringList lines = result.err.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), warns ? 2 : 1);
        if (warns) {
            QVERIFY2(lines.first().startsWith(QStringLiteral(
                         "avertisment: Identificatorul tipului de pass sau al echipei este cel de dezvoltare")),
                     qPrintable(lines.first()));
        }
        QVERIFY2(lines.last().contains(QStringLiteral("missing-ca.pem")), qPrintable(lines.last()));
    }

    // The process keeps the first signing settings that pass their checks, so the tests that sign
    // come after those that need unusable settings.

    /// What a service says, the signing service's refusal or the text of a pass the wallet checks,
    /// reaches the terminal without control characters or escape sequences.
    void serviceTextReachesTheTerminalPlain_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("title and colour")
            << QStringLiteral("\u001b]0;titlu\u0007\u001b[31mrefuzat\u001b[0m") << QStringLiteral("refuzat");
        QTest::newRow("8-bit CSI, DEL and a carriage return")
            << QStringLiteral("\u009b2Jre\u007ffuzat\r") << QStringLiteral("refuzat");
    }
    void serviceTextReachesTheTerminalPlain()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        const QString id = run({QStringLiteral("add"), QStringLiteral("--barcode"), QStringLiteral("1")}).out.trimmed();
        m_signingPeer.answer(403, text.toUtf8(), "text/plain");
        qputenv("TESSERA_SIGNING_ENDPOINT", m_signingPeer.endpoint().toUtf8());
        qputenv("TESSERA_SIGNING_SECRET", QByteArray(48, 'a'));
        const Run refused
            = run({QStringLiteral("pass"), id, QStringLiteral("-o"), m_dir.filePath(QStringLiteral("card.pkpass"))});
        qunsetenv("TESSERA_SIGNING_ENDPOINT");
        qunsetenv("TESSERA_SIGNING_SECRET");
        QCOMPARE(refused.status, int(exitFailed));
        QVERIFY2(refused.err.endsWith(QStringLiteral(": ") + shown + u'\n'), qPrintable(refused.err));
        QVERIFY(!holdsControl(refused.err));

        const TestSigner signer(QStringLiteral("Tessera Test CA"));
        const QString passFile = m_dir.filePath(QStringLiteral("hostile.pkpass"));
        QFile file(passFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(PassFixtures::goodPass(signer, PassFixtures::passJson(text)));
        file.close();
        qputenv("TESSERA_PASS_CA", QFile::encodeName(PassFixtures::writeCaFile(signer, m_dir.path())));
        const Run checked = run({QStringLiteral("wallet"), QStringLiteral("check"), passFile});
        qunsetenv("TESSERA_PASS_CA");
        QCOMPARE(checked.status, int(exitOk));
        QVERIFY2(checked.out.startsWith(QStringLiteral("ok ") + shown + u' '), qPrintable(checked.out));
        QVERIFY(!holdsControl(checked.out));
    }

private:
    SigningPeer m_signingPeer;
};

QTEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
