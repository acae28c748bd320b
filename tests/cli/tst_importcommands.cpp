#include "cli/CommandLine.h"
#include "cli/ImportCommands.h"
#include "model/CardStore.h"
#include "tests/services/importing/ImportFixtures.h"

#include <QDir>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace tessera;
using namespace tessera::PassFixtures;
using namespace tessera::ImportFixtures;
using namespace Qt::StringLiterals;

namespace {

struct Run
{
    int status;
    QString out;
    QString err;
};

const QByteArray catimaCsv
    = "2\r\n\r\n_id\r\nFamilie\r\n\r\n_id,store,note,cardid,barcodeid,barcodetype,headercolor\r\n"
      "1,Cinema,\"rândul unu\r\nrândul doi\",C-1,,QR_CODE,-65536\r\n"
      "\r\ncardId,groupId\r\n1,Familie\r\n"_ba;

} // namespace

class TestImportCommands : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    Run run(const QString &dataDir, const QStringList &arguments)
    {
        QString out;
        QString err;
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        const int status = runCommandLine(QStringList{u"tessera"_s, u"--data-dir"_s, dataDir} + arguments, outStream,
                                          errStream, cardCommands() + ImportCommands::commands());
        return {status, out, err};
    }

    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        if (!writeFile(path, bytes))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void importsWhatItCanAndNamesTheRest()
    {
        const QString data = m_dir.filePath(u"data-import"_s);
        const QString pass = file(u"card.pkpass"_s, zipArchive(contentFiles()));
        const QString catima = file(u"catima.zip"_s, zipArchive({{u"catima.csv"_s, catimaCsv}}));
        const QString broken = file(u"stricat.zip"_s, "PK\x03\x04 nimic"_ba);
        const QString locked = file(u"criptat.zip"_s, encryptedZip({{u"catima.csv"_s, catimaCsv}}, u"secret"_s));

        const Run result = run(data, {u"import"_s, pass, broken, catima, locked});
        QCOMPARE(result.status, int(exitFailed));
        const QList<CardStyle> cards = CardStore(data).cards();
        QCOMPARE(cards.size(), 2);
        QCOMPARE(result.out, cards.at(0).idText() + u'\n' + cards.at(1).idText() + u'\n');
        const QStringList lines = result.err.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        QVERIFY2(lines.at(0).startsWith(u"Nu s-a putut importa „stricat.zip”: nu este o arhivă ZIP"_s),
                 qPrintable(lines.at(0)));
        QVERIFY2(lines.at(1).startsWith(u"Nu s-a putut importa „criptat.zip”: arhiva este criptată"_s),
                 qPrintable(lines.at(1)));
        QVERIFY2(lines.at(1).endsWith(u"Dați parola cu --password."_s), qPrintable(lines.at(1)));
        QCOMPARE(lines.at(2),
                 u"2 carduri importate, 2 fișiere nu au putut fi citite. Nu au fost păstrate: 1 notă, "
                 "1 grup."_s);

        // Again with the password: the locked export's card is a duplicate of the one imported.
        const Run again = run(data, {u"import"_s, u"--password"_s, u"secret"_s, locked});
        QCOMPARE(again.status, int(exitOk));
        QCOMPARE(again.out, QString());
        QVERIFY2(again.err.startsWith(u"0 carduri importate, 1 duplicat sărit."_s), qPrintable(again.err));
    }

    void exportsWhatImportReadsBack()
    {
        const QString data = m_dir.filePath(u"data-export"_s);
        QCOMPARE(run(data, {u"import"_s, file(u"for-export.zip"_s, zipArchive({{u"catima.csv"_s, catimaCsv}}))}).status,
                 int(exitOk));
        const QString zip = m_dir.filePath(u"copie.zip"_s);
        const Run exported = run(data, {u"export"_s, u"--catima"_s, zip, u"--password"_s, u"p"_s});
        QCOMPARE(exported.status, int(exitOk));
        QCOMPARE(exported.out, QString());
        QCOMPARE(exported.err, u"1 card exportat în „copie.zip”.\n"_s);

        const QString other = m_dir.filePath(u"data-other"_s);
        QCOMPARE(run(other, {u"import"_s, u"--password"_s, u"p"_s, zip}).status, int(exitOk));
        const CardStyle card = CardStore(other).cards().value(0);
        QCOMPARE(card.title, u"Cinema"_s);
        QCOMPARE(card.barcodeValue, u"C-1"_s);
        QCOMPARE(card.backgroundColorHex, u"#FF0000"_s);
    }

    void refusesWrongUse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::newRow("import-without-files") << QStringList{u"import"_s} << int(exitUsage);
        QTest::newRow("export-without-catima") << QStringList{u"export"_s} << int(exitUsage);
        QTest::newRow("export-with-a-file-argument")
            << QStringList{u"export"_s, u"x.zip"_s, u"--catima"_s, u"y.zip"_s} << int(exitUsage);
        QTest::newRow("import-with-catima")
            << QStringList{u"import"_s, u"--catima"_s, u"x"_s, u"y"_s} << int(exitUsage);
        QTest::newRow("export-to-missing-folder")
            << QStringList{u"export"_s, u"--catima"_s, u"/nonexistent-folder/x.zip"_s} << int(exitFailed);
    }
    void refusesWrongUse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        const Run result = run(m_dir.filePath(u"data-usage"_s), arguments);
        QCOMPARE(result.status, status);
        QCOMPARE(result.out, QString());
        QCOMPARE(result.err.count(u'\n'), 1);
    }

    /// `tessera` hands import over to the program that reads archives.
    void theProgramImports()
    {
        const QString data = m_dir.filePath(u"data-program"_s);
        QProcess process;
        process.start(QStringLiteral(TESSERA_PROGRAM),
                      {u"--data-dir"_s, data, u"import"_s, file(u"program.pkpass"_s, zipArchive(contentFiles()))});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()).trimmed(),
                 CardStore(data).cards().value(0).idText());
        // (Qt may say something about the runtime folder before the command starts.)
        const QString err = QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(err.endsWith(u"\n1 card importat.\n"_s) || err == u"1 card importat.\n"_s, qPrintable(err));
    }
};

QTEST_MAIN(TestImportCommands)
#include "tst_importcommands.moc"
