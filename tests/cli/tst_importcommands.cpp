// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/CommandLine.h"
#include "cli/ImportCommands.h"
#include "cli/ShareCommand.h"
#include "model/CardStore.h"
#include "services/importing/CatimaShareLink.h"
#include "tests/fixtures/ImportFixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <sys/wait.h>
#include <cstdio>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

using namespace tessera;
using namespace tessera::PassFixtures;
using namespace tessera::ImportFixtures;
using namespace Qt::StringLiterals;

namespace {

// What one command run left behind. The two streams are kept apart because the tests pin which
// text goes where: card ids to out, messages to err.
struct Run
{
    int status;
    QString out;
    QString err;
};

// Sections follow one another, separated by blank lines: groups, then cards, then which card is in
// which group. The quoted note holds a line break, so a reader that split the text at every CRLF
// would cut the card's row in two.
const QByteArray catimaCsv
    = "2\r\n\r\n_id\r\nFamilie\r\n\r\n_id,store,note,cardid,barcodeid,barcodetype,headercolor\r\n"
      "1,Cinema,\"rândul unu\r\nrândul doi\",C-1,,QR_CODE,-65536\r\n"
      "\r\ncardId,groupId\r\n1,Familie\r\n"_ba;

} // namespace

// The tests share one temporary folder, so each keeps its cards in data folders of its own; a
// reused name would turn imports into duplicates and upset the counts. Most tests call the
// commands inside this process through run() and then open a CardStore on the same folder to see
// what was stored. The last two start the built program instead, one of them on a pseudo-terminal.
class TestImportCommands : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Runs the command in this process, with the data folder put in front of the arguments, and
    // collects its output in strings. Nothing is kept between calls but what lies on disk, so two
    // calls with the same folder act like two starts of the program.
    Run run(const QString &dataDir, const QStringList &arguments)
    {
        QString out;
        QString err;
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        const int status
            = runCommandLine(QStringList{u"tessera"_s, u"--data-dir"_s, dataDir} + arguments, outStream, errStream,
                             cardCommands() + ImportCommands::commands() + ShareCommand::commands());
        return {status, out, err};
    }

    // Returns the full path, so a call can stand directly in an argument list. A failed write ends
    // the whole program, because QVERIFY leaves with a plain return and cannot be used in a
    // function that has a result.
    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        if (!writeFile(path, bytes))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // Only builds the path; initTestCase() creates the FIFO itself.
    [[nodiscard]] QString fifo() const { return m_dir.filePath(u"fifo.zip"_s); }

private Q_SLOTS:
    /// `share ID [--catima]` prints the card's Catima link, and `import` takes it back by Catima's
    /// rules; a card without a number has no link.
    void sharesACardAsACatimaLink()
    {
        const QString data = m_dir.filePath(u"data-share"_s);
        CardStyle card;
        // The space, &, = and # all have a meaning of their own in a URL, and the card number
        // below has letters outside ASCII. The card survives the round trip only if the link
        // escapes them.
        card.title = u"Sala & Co = #1"_s;
        card.barcodeValue = u"ȘȚ-123"_s;
        card.barcodeFormat = BarcodeFormat::aztec;
        CardStyle noNumber;
        noNumber.title = u"Fără cod"_s;
        QVERIFY(CardStore(data).append({card, noNumber}));

        const Run shared = run(data, {u"share"_s, card.idText(), u"--catima"_s});
        QCOMPARE(shared.status, 0);
        const QString link = shared.out.trimmed();
        QCOMPARE(link, *CatimaShareLink::link(card));
        QCOMPARE(run(data, {u"share"_s, noNumber.idText(), u"--catima"_s}).status, 1);
        // Without --catima the output is the same link.
        QCOMPARE(run(data, {u"share"_s, card.idText()}).out, shared.out);

        // A second data folder, since the first already holds this card and the import would count
        // it as a duplicate.
        const QString other = m_dir.filePath(u"data-share-2"_s);
        const Run imported = run(other, {u"import"_s, link});
        QCOMPARE(imported.status, 0);
        const QList<CardStyle> cards = CardStore(other).cards();
        QCOMPARE(cards.size(), 1);
        QCOMPARE(cards.first().title, card.title);
        QCOMPARE(cards.first().barcodeValue, card.barcodeValue);
        QCOMPARE(cards.first().barcodeFormat, card.barcodeFormat);
        // The same link again is a duplicate.
        QVERIFY(run(other, {u"import"_s, link}).err.contains(u"1 duplicat sărit"_s));
    }

    // Qt Test runs this slot before all the others, wherever it is declared, so the FIFO exists
    // and stdin is redirected by the time the first test starts.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The commands run here must never wait at a password prompt.
        QVERIFY(std::freopen("/dev/null", "r", stdin));
        // Opened by mistake, a FIFO without a writer would block the test.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo()).constData(), 0600), 0);
    }

    void importsWhatItCanAndNamesTheRest()
    {
        const QString data = m_dir.filePath(u"data-import"_s);
        const QString pass = file(u"card.pkpass"_s, zipArchive(contentFiles()));
        const QString catima = file(u"catima.zip"_s, zipArchive({{u"catima.csv"_s, catimaCsv}}));
        // Begins with the signature of a ZIP entry but has no archive behind it, so a look at the
        // first bytes alone would take it for a ZIP.
        const QString broken = file(u"stricat.zip"_s, "PK\x03\x04 nimic"_ba);
        const QString locked = file(u"criptat.zip"_s, encryptedZip({{u"catima.csv"_s, catimaCsv}}, u"secret"_s));

        // Good and bad files are mixed: catima comes after two that fail, so it is stored only if
        // the import goes on after an error. Two cards stored and four files refused still give
        // exitFailed.
        const Run result = run(data, {u"import"_s, pass, broken, fifo(), catima, locked, m_dir.path()});
        QCOMPARE(result.status, int(exitFailed));
        const QList<CardStyle> cards = CardStore(data).cards();
        QCOMPARE(cards.size(), 2);
        // Standard output holds nothing but the new ids, one per line in the order of the store,
        // so a script can read them.
        QCOMPARE(result.out, cards.at(0).idText() + u'\n' + cards.at(1).idText() + u'\n');
        const QStringList lines = result.err.split(u'\n', Qt::SkipEmptyParts);
        // One line for each of the four refused files, in argument order, and then the summary.
        QCOMPARE(lines.size(), 5);
        QVERIFY2(lines.at(0).startsWith(u"Nu s-a putut importa „stricat.zip”: "_s), qPrintable(lines.at(0)));
        QCOMPARE(lines.at(1), u"Nu s-a putut importa „fifo.zip”: nu este un fișier obișnuit"_s);
        QCOMPARE(lines.at(2),
                 u"Nu s-a putut importa „criptat.zip”: arhiva este criptată și se deschide doar cu "
                 "parola ei. Dați parola cu --password-file FIȘIER."_s);
        QCOMPARE(lines.at(3), u"Nu s-a putut importa „%1”: este un dosar"_s.arg(QFileInfo(m_dir.path()).fileName()));
        QVERIFY2(lines.at(4).startsWith(u"2 carduri importate, 4 fișiere nu au putut fi citite."_s),
                 qPrintable(lines.at(4)));

        // Again with the password, from a file: the locked export's card is a duplicate of the one
        // imported.
        const Run again
            = run(data, {u"import"_s, u"--password-file"_s, file(u"parola"_s, "secret\r\nalt rând"), locked});
        // A duplicate is no failure. The password file holds "secret", a CRLF and a second line,
        // so the archive opens only if the first line alone is used, without its line ending.
        QCOMPARE(again.status, int(exitOk));
        QCOMPARE(again.out, QString());
        QVERIFY2(again.err.startsWith(u"0 carduri importate, 1 duplicat sărit."_s), qPrintable(again.err));
    }

    /// An encrypted pass, alone or in a bundle, cannot be imported: the message says so rather than
    /// ask for a password that would not help.
    void encryptedPassesAreNotSupported_data()
    {
        QTest::addColumn<bool>("bundled");
        QTest::addColumn<QString>("line");
        QTest::newRow("pass") << false
                              << u"Nu s-a putut importa „locked.pkpass”: pass-ul este criptat, iar pass-urile criptate "
                                 "nu pot fi importate"_s;
        // The message names both the file given and the entry inside it, since the bundle itself
        // can be read and only the pass in it is encrypted.
        QTest::newRow("pass in a bundle")
            << true
            << u"Nu s-a putut importa „locked.pkpass”: „a.pkpass” din pachet: pass-ul este criptat, iar pass-urile "
               "criptate nu pot fi importate"_s;
    }
    void encryptedPassesAreNotSupported()
    {
        QFETCH(bool, bundled);
        QFETCH(QString, line);
        const QByteArray pass = encryptedZip(contentFiles(), u"secret"_s);
        const QString path = file(u"locked.pkpass"_s, bundled ? zipArchive({{u"a.pkpass"_s, pass}}) : pass);
        // The right password must change nothing: both rounds expect the same refusal, and neither
        // may show the hint to give a password.
        for (const QStringList &password : {QStringList{}, QStringList{u"--password"_s, u"secret"_s}}) {
            const Run result = run(m_dir.filePath(u"data-encrypted-pass"_s), QStringList{u"import"_s, path} + password);
            QCOMPARE(result.status, int(exitFailed));
            // Looks for the line anywhere in the output, because --password puts a warning of its
            // own on the same stream.
            QVERIFY2(result.err.contains(line + u'\n'), qPrintable(result.err));
            QVERIFY(!result.err.contains(u"Dați parola"_s));
        }
    }

    // Takes one card all the way round: from CSV into a store, out to an encrypted export, and
    // from there into a second, empty store. The export reads its password from a file holding "p"
    // and a newline, the import gets plain "p", so the newline must not become part of the
    // password.
    void exportsWhatImportReadsBack()
    {
        const QString data = m_dir.filePath(u"data-export"_s);
        QCOMPARE(run(data, {u"import"_s, file(u"for-export.zip"_s, zipArchive({{u"catima.csv"_s, catimaCsv}}))}).status,
                 int(exitOk));
        const QString zip = m_dir.filePath(u"copie.zip"_s);
        // A write killed half-way left this; it goes at the next export of the same file.
        const QString leftover = file(u".copie.zip.tmp-0dead"_s, "PK");
        const Run exported = run(data, {u"export"_s, u"--catima"_s, zip, u"--password-file"_s, file(u"p"_s, "p\n")});
        QCOMPARE(exported.status, int(exitOk));
        QCOMPARE(exported.out, QString());
        QCOMPARE(exported.err, u"1 card exportat în „copie.zip”.\n"_s);
        QVERIFY(!QFile::exists(leftover));

        // --password still works, with a warning that other users can read it.
        const QString other = m_dir.filePath(u"data-other"_s);
        const Run imported = run(other, {u"import"_s, u"--password"_s, u"p"_s, zip});
        QCOMPARE(imported.status, int(exitOk));
        QVERIFY2(imported.err.startsWith(u"avertisment: parola dată cu --password se vede în lista proceselor"_s),
                 qPrintable(imported.err));
        // The warning and one more line.
        QCOMPARE(imported.err.count(u'\n'), 2);
        // value(0) gives a default card if the store is empty, so the comparisons below fail
        // cleanly where first() would not.
        const CardStyle card = CardStore(other).cards().value(0);
        QCOMPARE(card.title, u"Cinema"_s);
        QCOMPARE(card.barcodeValue, u"C-1"_s);
        // The CSV gives the colour as a signed 32-bit ARGB number: -65536 is 0xFFFF0000, and
        // without the alpha byte FF that leaves #FF0000.
        QCOMPARE(card.backgroundColorHex, u"#FF0000"_s);
    }

    // Only paths are put together here; the password file and the card list they point to are
    // written by refusesWrongUse() before each row runs.
    void refusesWrongUse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message"); // %1 the test folder; empty: any one line
        const QString out = m_dir.filePath(u"out.zip"_s);
        const QString empty = m_dir.filePath(u"empty-password"_s);
        QTest::newRow("import-without-files") << QStringList{u"import"_s} << int(exitUsage) << QString();
        QTest::newRow("export-without-catima") << QStringList{u"export"_s} << int(exitUsage) << QString();
        QTest::newRow("export-with-a-file-argument")
            << QStringList{u"export"_s, u"x.zip"_s, u"--catima"_s, u"y.zip"_s} << int(exitUsage) << QString();
        QTest::newRow("import-with-catima")
            << QStringList{u"import"_s, u"--catima"_s, u"x"_s, u"y"_s} << int(exitUsage) << QString();
        // An empty password would write the export unencrypted.
        QTest::newRow("export-with-an-empty-password")
            << QStringList{u"export"_s, u"--catima"_s, out, u"--password"_s, QString()} << int(exitUsage) << QString();
        // The file holds a single newline, which counts as an empty password just like the empty
        // argument in the row above.
        QTest::newRow("export-with-an-empty-password-file")
            << QStringList{u"export"_s, u"--catima"_s, out, u"--password-file"_s, empty} << int(exitUsage) << QString();
        QTest::newRow("both-password-options")
            << QStringList{u"import"_s, u"x.zip"_s, u"--password"_s, u"p"_s, u"--password-file"_s, empty}
            << int(exitUsage) << QString();
        QTest::newRow("missing-password-file")
            << QStringList{u"import"_s, u"x.zip"_s, u"--password-file"_s, m_dir.filePath(u"nu-există"_s)}
            << int(exitFailed) << u"Fișierul cu parola „%1/nu-există” nu poate fi citit: nu există."_s;
        QTest::newRow("export-to-missing-folder")
            << QStringList{u"export"_s, u"--catima"_s, u"/nonexistent-folder/x.zip"_s} << int(exitFailed)
            << u"Exportul nu a fost scris: dosarul „/nonexistent-folder” nu există."_s;
        QTest::newRow("export-to-a-folder") << QStringList{u"export"_s, u"--catima"_s, m_dir.path()} << int(exitFailed)
                                            << u"Exportul nu a fost scris: „%1” este un dosar."_s;
        QTest::newRow("export-to-a-fifo") << QStringList{u"export"_s, u"--catima"_s, fifo()} << int(exitFailed)
                                          << u"Exportul nu a fost scris: „%1/fifo.zip” nu este un fișier obișnuit."_s;
        // This path must stay the card list of the data folder that refusesWrongUse() uses, or the
        // row would no longer test an export over the program's own cards.
        QTest::newRow("export-over-the-card-list")
            << QStringList{u"export"_s, u"--catima"_s, m_dir.filePath(u"data-usage/cards.json"_s)} << int(exitFailed)
            << u"Exportul nu a fost scris: „%1/data-usage/cards.json” este lista de carduri a aplicației."_s;
    }
    void refusesWrongUse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, message);
        const QString data = m_dir.filePath(u"data-usage"_s);
        QVERIFY(writeFile(m_dir.filePath(u"empty-password"_s), "\n"));
        QVERIFY(QDir().mkpath(data));
        // Written anew for every row, so the check at the end compares with a known content
        // whatever the row before did.
        QVERIFY(writeFile(data + u"/cards.json"_s, "[]"));
        const Run result = run(data, arguments);
        QCOMPARE(result.status, status);
        QCOMPARE(result.out, QString());
        // Exactly one line on the error stream, also for the rows that leave the wording open.
        QCOMPARE(result.err.count(u'\n'), 1);
        // The folder is put in with replace() because not every message has a %1, and arg() would
        // print a warning for those.
        if (!message.isEmpty())
            QCOMPARE(result.err, QString(message).replace(u"%1"_s, m_dir.path()) + u'\n');
        QCOMPARE(fileBytes(data + u"/cards.json"_s), "[]"_ba);
        // The rows with an empty password are the ones that name out.zip, so its absence shows
        // that they were refused before anything was written.
        QVERIFY(!QFile::exists(m_dir.filePath(u"out.zip"_s)));
    }

    /// Without a password, an import at a terminal asks for it there, and what is typed is not
    /// shown; the terminal echoes again afterwards.
    void asksForThePasswordAtTheTerminal()
    {
        const QString data = m_dir.filePath(u"data-terminal"_s);
        const QString locked
            = file(u"la-terminal.zip"_s, encryptedZip({{u"catima.csv"_s, catimaCsv}}, u"parolă-tainică"_s));
        // The argument list below holds bare pointers into these arrays, so they need names and
        // must live until execv has run. They are built before the fork, which leaves the child
        // nothing to do but start the program.
        const QByteArray program = TESSERA_PROGRAM;
        const QByteArray dataArgument = QFile::encodeName(data);
        const QByteArray lockedArgument = QFile::encodeName(locked);
        char *const argv[] = {const_cast<char *>(program.constData()),        const_cast<char *>("--data-dir"),
                              const_cast<char *>(dataArgument.constData()),   const_cast<char *>("import"),
                              const_cast<char *>(lockedArgument.constData()), nullptr};
        int terminal = -1;
        // The child gets a new terminal as its standard input, output and error, so the prompt
        // appears although this process reads from /dev/null. The parent holds the other end in
        // `terminal`.
        const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
        QVERIFY(child >= 0);
        // execv returns only if it failed. _exit then ends the child without running the parent's
        // cleanup, and 127 makes the exit status check below fail.
        if (child == 0) {
            ::execv(argv[0], argv);
            ::_exit(127);
        }

        // Everything the terminal shows, until the program ends or `until` has been shown.
        QByteArray shown;
        const auto readUntil = [&](const QByteArray &until) {
            // At most 600 rounds of up to 100 ms each, about a minute in all. The search covers
            // everything shown so far, so a prompt split over two reads is still found.
            for (int waited = 0; waited < 600 && (until.isEmpty() || !shown.contains(until)); ++waited) {
                pollfd ready{terminal, POLLIN, 0};
                if (::poll(&ready, 1, 100) <= 0)
                    continue;
                char buffer[4096];
                const ssize_t got = ::read(terminal, buffer, sizeof buffer);
                // On Linux, reading fails once the program has closed its end of the terminal, so
                // an error here is the normal end of the output.
                if (got <= 0)
                    return;
                shown.append(buffer, got);
            }
        };
        // Waits for the prompt before typing: text that arrives while the terminal still echoes
        // would be shown and fail the check below.
        readUntil("Parola arhivei „la-terminal.zip”: ");
        QVERIFY2(shown.contains("Parola arhivei „la-terminal.zip”: "), shown.constData());
        const QByteArray typed = "parolă-tainică\n";
        QCOMPARE(::write(terminal, typed.constData(), size_t(typed.size())), ssize_t(typed.size()));
        // Reads to the end before waiting for the child, which could otherwise block on a full
        // terminal buffer and never exit.
        readUntil({});
        int status = -1;
        QCOMPARE(::waitpid(child, &status, 0), child);
        termios after{};
        // The settings belong to the terminal and outlive the program, but they must be read
        // before the descriptor is closed.
        QCOMPARE(::tcgetattr(terminal, &after), 0);
        ::close(terminal);

        QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, shown.constData());
        // Searches for the plain ASCII part of the password, so the check does not depend on how
        // the terminal would show ă.
        QVERIFY2(!shown.contains("tainic"), shown.constData());
        QVERIFY2(shown.contains("1 card importat."), shown.constData());
        QCOMPARE(CardStore(data).cards().size(), 1);
        QVERIFY(after.c_lflag & ECHO);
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
        // The summary must be the last line and start a line of its own; the leading newline keeps
        // text such as "21 card importat." from passing.
        QVERIFY2(err.endsWith(u"\n1 card importat.\n"_s) || err == u"1 card importat.\n"_s, qPrintable(err));
    }
};

QTEST_MAIN(TestImportCommands)
#include "tst_importcommands.moc"
