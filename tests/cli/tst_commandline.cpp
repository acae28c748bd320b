#include "CardJson.h"
#include "CardStore.h"
#include "CommandLine.h"
#include "DrawnBarcode.h"
#include "PassCommands.h"
#include "WindowRequest.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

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
    void init()
    {
        QFile::remove(m_dir.filePath(QStringLiteral("cards.json")));
    }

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
                      QStringLiteral("--logo"), logoPath}).status, int(exitOk));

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
        QTest::newRow("unknown-option") << QStringList{QStringLiteral("list"), QStringLiteral("--colour")} << int(exitUsage);
        QTest::newRow("option-of-other-command") << QStringList{QStringLiteral("list"), QStringLiteral("--title"), QStringLiteral("x")} << int(exitUsage);
        QTest::newRow("missing-value") << QStringList{QStringLiteral("add"), QStringLiteral("--title")} << int(exitUsage);
        QTest::newRow("unknown-format") << QStringList{QStringLiteral("add"), QStringLiteral("--format"), QStringLiteral("ean13")} << int(exitUsage);
        QTest::newRow("both-gradients") << QStringList{QStringLiteral("add"), QStringLiteral("--gradient"), QStringLiteral("--no-gradient")} << int(exitUsage);
        QTest::newRow("unreadable-logo") << QStringList{QStringLiteral("add"), QStringLiteral("--logo"), QStringLiteral("/nonexistent/logo.png")} << int(exitFailed);
        QTest::newRow("unknown-id-edit") << QStringList{QStringLiteral("edit"), unknownId, QStringLiteral("--title"), QStringLiteral("x")} << int(exitFailed);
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
        QTest::newRow("nothing") << QStringList {} << true << QString() << QString();
        QTest::newRow("data-dir") << QStringList { QStringLiteral("--data-dir"), QStringLiteral("cards") } << true
                                  << data << QString();
        QTest::newRow("data-dir=") << QStringList { QStringLiteral("--data-dir=cards") } << true << data << QString();
        QTest::newRow("screenshot-after-data-dir") << QStringList { QStringLiteral("--data-dir"),
            QStringLiteral("cards"), QStringLiteral("--screenshot"), QStringLiteral("shots") }
                                                   << true << data << QStringLiteral("shots");
        QTest::newRow("command") << QStringList { QStringLiteral("--data-dir"), QStringLiteral("cards"),
            QStringLiteral("list") }
                                 << false << QString() << QString();
        QTest::newRow("help") << QStringList { QStringLiteral("--help") } << false << QString() << QString();
        QTest::newRow("data-dir-without-folder")
            << QStringList { QStringLiteral("--data-dir") } << false << QString() << QString();
        QTest::newRow("data-dir-twice") << QStringList { QStringLiteral("--data-dir"), QStringLiteral("a"),
            QStringLiteral("--data-dir"), QStringLiteral("b") }
                                        << false << QString() << QString();
        QTest::newRow("unknown-option") << QStringList { QStringLiteral("--colour") } << false << QString()
                                        << QString();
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
        const Run scanned = run({ QStringLiteral("scan"), ean13, QStringLiteral("--apply"), id });
        QCOMPARE(scanned.status, int(exitOk));
        QCOMPARE(scanned.out, QStringLiteral("{\"value\":\"8413000065504\",\"format\":\"PKBarcodeFormatCode128\"}\n"));
        const CardStyle card = CardStore(m_dir.path()).cards().constLast();
        QCOMPARE(card.barcodeValue, QStringLiteral("8413000065504"));
        QCOMPARE(card.barcodeFormat, BarcodeFormat::code128);

        const QByteArray before = fileBytes();
        const Run nothing = run({ QStringLiteral("scan"), noCode, QStringLiteral("--apply"), id });
        QCOMPARE(nothing.status, int(exitFailed));
        QCOMPARE(nothing.err, QStringLiteral("Nu am putut citi niciun cod de bare din poza asta.\n"));
        QCOMPARE(fileBytes(), before);
        QCOMPARE(run({QStringLiteral("scan"), m_dir.filePath(QStringLiteral("cards.json"))}).status, int(exitFailed));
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
};

QTEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
