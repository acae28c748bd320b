// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/AllCommands.h"
#include "cli/CommandLine.h"
#include "cli/CommandTable.h"
#include "cli/PassCommands.h"
#include "cli/ShareCommand.h"
#include "cli/WindowRequest.h"
#include "model/CardJson.h"
#include "model/CardStore.h"
#include "tests/fixtures/DrawnBarcode.h"
#include "tests/fixtures/PassFixtures.h"
#include "tests/fixtures/SigningPeer.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace tessera;

namespace {

// Outcome of one command line, whether it ran inside the test process or as a child process.
// `status` is the exit status; runProgram() puts -1 there when the child crashed, timed out or did
// not start, so such an end is not read as an exit code of the program.
struct Run
{
    int status;
    QString out;
    QString err;
};

// Joins the card commands with the pass and share commands, which `tessera` itself would hand
// over. With all of them in one list, run() can execute either kind inside the test process,
// without a second program. The list is built anew on each call.
QList<Command> testedCommands()
{
    return cardCommands() + PassCommands::commands() + ShareCommand::commands();
}

// True when `text` holds a character a terminal acts on, tab and line feed aside.
bool holdsControl(const QString &text)
{
    // Two ranges count: the C0 controls below U+0020 and the block from DEL (U+007F) to U+009F,
    // which holds the C1 controls. So ESC (0x1B), carriage return (0x0D) and the one-character CSI
    // (0x9B) are found, while Romanian letters such as U+0103 lie above both ranges and pass.
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u < 0x20 && u != u'\t' && u != u'\n') || (u >= 0x7f && u <= 0x9f);
    });
}

// The names of the options listed under "Opțiuni:" in a command's help, without dashes.
QStringList listedOptions(const QString &help)
{
    // The line feeds on both sides make the heading match only as a whole line. Without the
    // heading the result is an empty list, which can't equal the expected list in
    // everyCommandHasItsOwnHelp(), since that one holds at least the three general options.
    const qsizetype start = help.indexOf(QStringLiteral("\nOpțiuni:\n"));
    if (start < 0)
        return {};
    // The lookbehind rejects a dash that follows a word character or another dash, so `--data-dir`
    // gives the single name "data-dir" and its inner dash starts no second match. Placeholders in
    // capitals are not captured, because a name needs a dash followed by a lower-case letter or
    // digit.
    static const QRegularExpression name(QStringLiteral("(?<![\\w-])--?([a-z0-9][a-z0-9-]*)"));
    QStringList names;
    for (const QString &line : help.mid(start).split(u'\n')) {
        // An option's line is known by its indent of exactly two spaces and then a dash. Other
        // lines, such as a description that runs on, are skipped. The search goes on to the end of
        // the help, so lines of this shape under a later heading would be counted too.
        if (!line.startsWith(QStringLiteral("  -")))
            continue;
        // Cuts off the description, which may itself mention options. The search for the column
        // gap starts at 2 to step over the indent: "  -h, --help  Text" is cut to "  -h, --help"
        // and gives "h" and "help". When there is no gap, indexOf() returns -1 and left(-1) keeps
        // the whole line.
        const QString left = line.left(line.indexOf(QStringLiteral("  "), 2));
        for (const QRegularExpressionMatch &match : name.globalMatch(left))
            names.append(match.captured(1));
    }
    // Sorted so that the caller can compare with its own sorted list, whatever order the help
    // uses. Duplicates stay in, so an option listed twice makes the comparison fail.
    names.sort();
    return names;
}

} // namespace

// Drives the command line from the outside and checks status, both output streams and the files
// left behind. Most tests go through run(), inside this process; runProgram() is for what needs a
// process of its own. Qt Test calls the slots in the order they are declared and init() before
// each of them and before each data row. The data folder and the signing peer are shared by all
// tests, so a test must not count on an empty folder, and moving a test that signs can change the
// result of others.
class TestCommandLine : public QObject
{
    Q_OBJECT

private:
    // One folder for the whole class, serving both as `--data-dir` and as a place for input and
    // output files. It is deleted with its contents when the test object is destroyed, not between
    // tests.
    QTemporaryDir m_dir;

    // Runs a command line in this process and returns what it wrote. Because no child is started,
    // a test can set environment variables with qputenv() just before the call and the command
    // sees them.
    Run run(QStringList arguments)
    {
        // Prepending goes from last to first: the folder, then its option, then the program name.
        // `list` thus becomes `tessera --data-dir FOLDER list`. The test's own arguments stay at
        // the end, so a test may also pass none at all.
        arguments.prepend(m_dir.path());
        arguments.prepend(QStringLiteral("--data-dir"));
        arguments.prepend(QStringLiteral("tessera"));
        QString out;
        QString err;
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        const int status = runCommandLine(arguments, outStream, errStream, testedCommands());
        return {status, out, err};
    }

    // The raw bytes of the card list, for comparing before and after a command. A missing or
    // unopenable file gives an empty array, which differs from the "[]" of a saved list without
    // cards.
    [[nodiscard]] QByteArray fileBytes() const
    {
        QFile file(m_dir.filePath(QStringLiteral("cards.json")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Path of the named pipe that initTestCase() creates. The data functions may use it, since Qt
    // Test calls them after initTestCase().
    [[nodiscard]] QString fifo() const { return m_dir.filePath(QStringLiteral("fifo")); }

    // Runs the `tessera` program itself, with `variable` set to `value` in its environment.
    Run runProgram(const QStringList &arguments, const QString &variable = {}, const QString &value = {})
    {
        QProcess program;
        // setProcessEnvironment() replaces the child's whole environment, so the start is a copy
        // of the current one with at most one variable changed. The test process keeps its own
        // value, which matters where the same arguments then go through run().
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (!variable.isEmpty())
            environment.insert(variable, value);
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(TESSERA_PROGRAM),
                      QStringList{QStringLiteral("--data-dir"), m_dir.path()} + arguments);
        // False both when a minute passes and when the program could not be started. On a time-out
        // the QProcess destructor kills the child, so no process outlives the call.
        if (!program.waitForFinished(60000))
            return {-1, {}, {}};
        // exitCode() means something only after a normal exit, so the exit status is asked first
        // and a crash becomes -1.
        return {program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1,
                QString::fromUtf8(program.readAllStandardOutput()), QString::fromUtf8(program.readAllStandardError())};
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Opened by mistake, a FIFO without a writer would block the test.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo()).constData(), 0600), 0);
    }

    // Gives each test and each data row an empty card list. Other files stay in the folder, so a
    // test that leaves one behind must use a name no other test stumbles over, or remove it
    // itself.
    void init() { QFile::remove(m_dir.filePath(QStringLiteral("cards.json"))); }

    // Follows one card through its whole life. After `add` and `edit` the result is read back
    // through CardStore or CardJson and not just from the command's own words, so a command that
    // reports success without storing the change is caught.
    void addEditShowListDelete()
    {
        const Run added = run({QStringLiteral("add"), QStringLiteral("--title"), QStringLiteral("Lidl Plus"),
                               QStringLiteral("--barcode"), QStringLiteral("123/456"), QStringLiteral("--format"),
                               QStringLiteral("QR"), QStringLiteral("--no-gradient")});
        QCOMPARE(added.status, int(exitOk));
        // `add` prints the new card's identifier and nothing else on standard output. Many tests
        // below rely on this: they trim the output and pass it straight on as the ID.
        const QString id = added.out.trimmed();
        QVERIFY(parseCanonicalUuid(id));
        QCOMPARE(id, id.toUpper());

        // value(0) gives a default card when the list is empty, so an `add` that stored nothing
        // shows as a failed comparison of the title instead of an access past the end.
        const CardStyle stored = CardStore(m_dir.path()).cards().value(0);
        QCOMPARE(stored.title, QStringLiteral("Lidl Plus"));
        QCOMPARE(stored.barcodeFormat, BarcodeFormat::qr);
        QVERIFY(!stored.useGradient);
        // No colour was given to `add`, so this is the default background.
        QCOMPARE(stored.backgroundColorHex, QStringLiteral("#1C1C1E"));

        const QString logoPath = m_dir.filePath(QStringLiteral("logo.bin"));
        const QByteArray logoBytes = PassFixtures::smallPng(qRgb(200, 16, 46), 32, 32);
        QFile logo(logoPath);
        QVERIFY(logo.open(QIODevice::WriteOnly));
        logo.write(logoBytes);
        logo.close();
        // Two spellings are tested on the way: the ID is given in lower case and must still find
        // the card, and the colour in mixed case must be stored in capitals, "#a0B1c2" as
        // "#A0B1C2".
        QCOMPARE(run({QStringLiteral("edit"), id.toLower(), QStringLiteral("--organization"), QStringLiteral("Lidl"),
                      QStringLiteral("--logo"), logoPath, QStringLiteral("--background"), QStringLiteral("#a0B1c2")})
                     .status,
                 int(exitOk));

        const Run shown = run({QStringLiteral("show"), id});
        QCOMPARE(shown.status, int(exitOk));
        const auto card = CardJson::decode(shown.out.trimmed().toUtf8());
        QVERIFY(card);
        QCOMPARE(card->organizationName, QStringLiteral("Lidl"));
        QCOMPARE(card->logoImageData, logoBytes); // the file's bytes, as they are
        // Not named in the `edit` above, so it must have kept the value from `add`.
        QCOMPARE(card->title, QStringLiteral("Lidl Plus"));
        QCOMPARE(card->backgroundColorHex, QStringLiteral("#A0B1C2"));

        const Run listed = run({QStringLiteral("list")});
        QVERIFY(listed.out.contains(QStringLiteral("Lidl Plus")));
        QVERIFY(listed.out.contains(id));
        // `list --json` prints the same bytes that the file holds, apart from white space at the
        // ends of the output. A change in how the file is formatted must therefore reach this
        // command too.
        QCOMPARE(run({QStringLiteral("list"), QStringLiteral("--json")}).out.trimmed().toUtf8(), fileBytes());

        QCOMPARE(run({QStringLiteral("delete"), id}).status, int(exitOk));
        // Deleting the last card writes an empty array; it does not remove the file. fileBytes()
        // would return no bytes at all for a missing file.
        QCOMPARE(fileBytes(), QByteArray("[]"));
    }

    void errorsChangeNothing_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        // Well formed but belonging to no card, so the commands get past parsing and fail at the
        // lookup with exitFailed. The "malformed-id" row, with "42", stops earlier and expects
        // exitUsage.
        const QString unknownId = QStringLiteral("3F2504E0-4F89-41D3-9A0C-0305E82C3301");
        // The rows keep two kinds of failure apart: exitUsage when the command line itself is
        // wrong, and exitFailed when it is well formed but can't be carried out, as with a missing
        // file or an unknown card.
        QTest::newRow("unknown-command") << QStringList{QStringLiteral("frobnicate")} << int(exitUsage);
        QTest::newRow("no-command") << QStringList{} << int(exitUsage);
        QTest::newRow("unknown-option") << QStringList{QStringLiteral("list"), QStringLiteral("--colour")}
                                        << int(exitUsage);
        // `--title` exists, but for other commands. Options are checked against the command they
        // are given to, not against the sum of all options.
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
        // Opening a pipe for reading waits until someone writes to it. This row and "scan-fifo"
        // therefore also check that the command returns at all, with an error in place of a hang.
        QTest::newRow("logo-fifo") << QStringList{QStringLiteral("add"), QStringLiteral("--logo"), fifo()}
                                   << int(exitFailed);
        // The same rule as for imported logos: a picture of sane size.
        QTest::newRow("logo-not-a-picture") << QStringList{QStringLiteral("add"), QStringLiteral("--logo"),
                                                           QStringLiteral(TESSERA_SOURCE_DIR "/README.md")}
                                            << int(exitFailed);
        QTest::newRow("logo-folder") << QStringList{QStringLiteral("add"), QStringLiteral("--logo"), m_dir.path()}
                                     << int(exitFailed);
        QTest::newRow("scan-fifo") << QStringList{QStringLiteral("scan"), fifo()} << int(exitFailed);
        // Colours are exactly #RRGGBB; anything else would be stored and drawn black.
        QTest::newRow("colour-name") << QStringList{QStringLiteral("add"), QStringLiteral("--background"),
                                                    QStringLiteral("red")}
                                     << int(exitUsage);
        // Right length and a leading "#", but no hex digits. The rows after it each break another
        // part of the rule: three digits, five digits, and six digits without the "#".
        QTest::newRow("colour-not-hex") << QStringList{QStringLiteral("add"), QStringLiteral("--background2"),
                                                       QStringLiteral("#GGGGGG")}
                                        << int(exitUsage);
        QTest::newRow("colour-short") << QStringList{QStringLiteral("add"), QStringLiteral("--foreground"),
                                                     QStringLiteral("#abc")}
                                      << int(exitUsage);
        QTest::newRow("colour-five-digits")
            << QStringList{QStringLiteral("add"), QStringLiteral("--label"), QStringLiteral("#12345")}
            << int(exitUsage);
        QTest::newRow("colour-without-hash")
            << QStringList{QStringLiteral("add"), QStringLiteral("--label"), QStringLiteral("1C1C1E")}
            << int(exitUsage);
        QTest::newRow("unknown-id-edit") << QStringList{QStringLiteral("edit"), unknownId, QStringLiteral("--title"),
                                                        QStringLiteral("x")}
                                         << int(exitFailed);
        QTest::newRow("unknown-id-delete") << QStringList{QStringLiteral("delete"), unknownId} << int(exitFailed);
        QTest::newRow("unknown-id-show") << QStringList{QStringLiteral("show"), unknownId} << int(exitFailed);
        QTest::newRow("malformed-id") << QStringList{QStringLiteral("show"), QStringLiteral("42")} << int(exitUsage);
        QTest::newRow("missing-id") << QStringList{QStringLiteral("delete")} << int(exitUsage);
        QTest::newRow("help-two-commands")
            << QStringList{QStringLiteral("help"), QStringLiteral("list"), QStringLiteral("show")} << int(exitUsage);
        QTest::newRow("help-unknown-command")
            << QStringList{QStringLiteral("help"), QStringLiteral("frobnicate")} << int(exitUsage);
    }

    // Each row runs against a list that already holds a card, so "nothing changed" is tested on
    // real content and not on a missing file.
    void errorsChangeNothing()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QCOMPARE(run({QStringLiteral("add"), QStringLiteral("--title"), QStringLiteral("kept")}).status, int(exitOk));
        const QByteArray before = fileBytes();
        const Run result = run(arguments);
        QCOMPARE(result.status, status);
        QVERIFY(!result.err.trimmed().isEmpty());
        // Together with the check for non-blank text this means one line of message, ended by its
        // line feed: no blank line, and no usage text after it.
        QCOMPARE(result.err.count(u'\n'), 1);
        QCOMPARE(fileBytes(), before);
    }

    // Both programs are made from the one command table: tessera-commands runs every command of it,
    // and tessera keeps exactly the card commands, handing over the others.
    void bothProgramsFollowTheCommandTable()
    {
        QStringList all;
        for (const Command &command : tessera::allCommands()) {
            all.append(command.name);
            // The begin and end iterators come from separate calls, so commandTable() has to
            // return the same container each time, not a fresh copy.
            const auto entry = std::find_if(commandTable().cbegin(), commandTable().cend(),
                                            [&](const CommandEntry &e) { return e.name == command.name; });
            QVERIFY(entry != commandTable().cend());
            // A comparison of lists, so the options must also stand in the same order in the
            // command and in its table entry.
            QCOMPARE(command.options, entry->options);
        }
        QStringList tableNames;
        for (const CommandEntry &entry : commandTable())
            tableNames.append(entry.name);
        // Compares order and repetition too: a command missing, added twice or listed at another
        // place in either list fails here.
        QCOMPARE(all, tableNames);

        QStringList kept;
        for (const Command &command : cardCommands())
            kept.append(command.name);
        // Exactly one of the two must hold for each name in the table. A command in neither list
        // could not be reached from `tessera`, and one in both would have two owners.
        for (const QString &name : tableNames)
            QCOMPARE(handedOverCommandNames().contains(name), !kept.contains(name));
        QVERIFY(commandNeedsGui({QStringLiteral("tessera"), QStringLiteral("share"), QStringLiteral("x")}));
        QVERIFY(!commandNeedsGui({QStringLiteral("tessera"), QStringLiteral("list")}));
    }

    void windowOrCommand_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("window");
        QTest::addColumn<QString>("dataDirectory");
        QTest::addColumn<QString>("screenshotDirectory");
        // The rows give the relative folder "cards" and expect it resolved against the current
        // directory. The screenshot folder is expected as typed: "shots" stays "shots".
        const QString data = QDir::current().absoluteFilePath(QStringLiteral("cards"));
        QTest::newRow("nothing") << QStringList{} << true << QString() << QString();
        QTest::newRow("data-dir") << QStringList{QStringLiteral("--data-dir"), QStringLiteral("cards")} << true << data
                                  << QString();
        QTest::newRow("data-dir=") << QStringList{QStringLiteral("--data-dir=cards")} << true << data << QString();
        QTest::newRow("screenshot-after-data-dir")
            << QStringList{QStringLiteral("--data-dir"), QStringLiteral("cards"), QStringLiteral("--screenshot"),
                           QStringLiteral("shots")}
            << true << data << QStringLiteral("shots");
        // From here on no window is asked for, so the two folder columns are placeholders that the
        // test does not read. Faulty options count as "no window" as well: a folder left out,
        // `--data-dir` given twice, or an unknown option.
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
        // Without a request there is nothing more to compare, and reading through an empty
        // optional would be undefined behaviour.
        if (!request)
            return;
        QTEST(request->dataDirectory, "dataDirectory");
        QTEST(request->screenshotDirectory, "screenshotDirectory");
    }

    // Walks through the life of a broken card list: reading it sets the content aside in a copy
    // and tells the user, the notice repeats while the file stays broken, and the first successful
    // save ends it.
    void unreadableCardsFileIsToldUntilASaveReplacesIt()
    {
        QFile file(m_dir.filePath(QStringLiteral("cards.json")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("nu este JSON");
        file.close();
        const Run listed = run({QStringLiteral("list")});
        QCOMPARE(listed.status, int(exitOk));
        // Exactly one copy must exist after the first read. Its name has a variable ending, so it
        // is found by pattern and then used to build the expected notice.
        const QStringList kept = QDir(m_dir.path()).entryList({QStringLiteral("cards.json.unreadable-*")}, QDir::Files);
        QCOMPARE(kept.size(), 1);
        QCOMPARE(listed.err,
                 QStringLiteral("Fișierul cards.json nu a putut fi citit; cardurile vechi sunt păstrate în %1.\n")
                     .arg(m_dir.filePath(kept.first())));

        const Run added = run({QStringLiteral("add"), QStringLiteral("--title"), QStringLiteral("nou")});
        QCOMPARE(added.status, int(exitOk));
        // The text contains the copy's path, so equality also shows that the second read pointed
        // to the same copy and did not announce a new one.
        QCOMPARE(added.err, listed.err);
        QCOMPARE(run({QStringLiteral("list")}).err, QString());
        // init() removes just cards.json, so this test clears away its own copy; otherwise it
        // would stay in the shared folder and could be counted by a pattern search like the one
        // above.
        QVERIFY(QFile::remove(m_dir.filePath(kept.first())));
    }

    /// The general help is Romanian and names every way of calling every command of the table.
    void helpIsRomanian()
    {
        const Run help = run({QStringLiteral("--help")});
        QCOMPARE(help.status, int(exitOk));
        QVERIFY(help.out.contains(QStringLiteral("Folosire: tessera")));
        QVERIFY(!help.out.contains(QStringLiteral("Usage")));
        for (const CommandEntry &entry : commandTable()) {
            // A usage line has to start a line of its own with an indent of two spaces; finding
            // the text somewhere inside a sentence is not enough. On failure the message is the
            // usage that is missing.
            for (const CommandForm &form : entry.forms)
                QVERIFY2(help.out.contains(QStringLiteral("\n  ") + form.usage), qPrintable(form.usage));
        }
    }

    /// `tessera CMD --help` is that command's own help, from the command table: its usage first, and
    /// under "Opțiuni:" exactly its options and the general ones.
    void everyCommandHasItsOwnHelp()
    {
        const QString general = run({QStringLiteral("--help")}).out;
        for (const CommandEntry &entry : commandTable()) {
            const Run help = run({entry.name, QStringLiteral("--help")});
            QCOMPARE(help.status, int(exitOk));
            QCOMPARE(help.err, QString());
            QVERIFY2(help.out.startsWith(QStringLiteral("Folosire: tessera [--data-dir DOSAR] ") + entry.name + u' '),
                     qPrintable(help.out));
            QVERIFY(help.out != general);
            // The general options are added to those of the table entry. For an entry with no
            // options of its own the sorted result is "data-dir", "h", "help", and listedOptions()
            // must return just that.
            QStringList expected
                = entry.options + QStringList{QStringLiteral("data-dir"), QStringLiteral("h"), QStringLiteral("help")};
            expected.sort();
            QCOMPARE(listedOptions(help.out), expected);
            // After its arguments too, and as `help CMD`.
            QCOMPARE(run({entry.name, QStringLiteral("x"), QStringLiteral("-h")}).out, help.out);
            QCOMPARE(run({QStringLiteral("help"), entry.name}).out, help.out);
        }
        QVERIFY(run({QStringLiteral("edit"), QStringLiteral("--help")}).out.contains(QStringLiteral("#RRGGBB")));
        // Asking for help does not turn an unknown command into a success: the status stays a
        // usage error and nothing goes to standard output, so a script does not take the message
        // for help text.
        const Run unknown = run({QStringLiteral("frobnicate"), QStringLiteral("--help")});
        QCOMPARE(unknown.status, int(exitUsage));
        QVERIFY(unknown.out.isEmpty());
    }

    /// A usage error says what is wrong in one line, and exits 2.
    void usageErrorsSayWhatIsWrong_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        // A typing slip names the nearest command: a letter missing, added, swapped or in capitals.
        QTest::newRow("lst") << QStringList{QStringLiteral("lst")}
                             << QStringLiteral("Comandă necunoscută: lst. Ați vrut „list”?");
        QTest::newRow("lsit") << QStringList{QStringLiteral("lsit")}
                              << QStringLiteral("Comandă necunoscută: lsit. Ați vrut „list”?");
        QTest::newRow("SHOW") << QStringList{QStringLiteral("SHOW"), QStringLiteral("x")}
                              << QStringLiteral("Comandă necunoscută: SHOW. Ați vrut „show”?");
        // Two slips are still close enough: in "ecsport" the "c" stands for "x" and the "s" is one
        // letter too many. "lxyz" below differs from "list" in three letters, so it gets no
        // suggestion and is sent to the general help.
        QTest::newRow("two slips, a command of the other program")
            << QStringList{QStringLiteral("ecsport"), QStringLiteral("x")}
            << QStringLiteral("Comandă necunoscută: ecsport. Ați vrut „export”?");
        QTest::newRow("hlep") << QStringList{QStringLiteral("hlep")}
                              << QStringLiteral("Comandă necunoscută: hlep. Ați vrut „help”?");
        QTest::newRow("help lst") << QStringList{QStringLiteral("help"), QStringLiteral("lst")}
                                  << QStringLiteral("Comandă necunoscută: lst. Ați vrut „list”?");
        QTest::newRow("three slips") << QStringList{QStringLiteral("lxyz")}
                                     << QStringLiteral("Comandă necunoscută: lxyz. Vezi tessera --help.");
        // Before the card is looked up.
        QTest::newRow("edit without fields")
            << QStringList{QStringLiteral("edit"), QStringLiteral("3F2504E0-4F89-41D3-9A0C-0305E82C3301")}
            << QStringLiteral("Nu ați dat niciun câmp de schimbat. Vezi tessera edit --help.");
        // The option without its value is named, and the help that says what the value is.
        QTest::newRow("add --title") << QStringList{QStringLiteral("add"), QStringLiteral("--title")}
                                     << QStringLiteral("Opțiunea --title are nevoie de o valoare (TEXT). "
                                                       "Vezi tessera add --help.");
        // The message repeats the option in the form that was typed, here the short `-o`, and
        // names the kind of value the help shows for it.
        QTest::newRow("pass ID -o") << QStringList{QStringLiteral("pass"), QStringLiteral("x"), QStringLiteral("-o")}
                                    << QStringLiteral(
                                           "Opțiunea -o are nevoie de o valoare (FIȘIER). Vezi tessera pass --help.");
        // An option that needs a value takes the next word even if it looks like an option.
        // `--title` takes "--format" as its text, so `--barcode` is the one left without a value
        // and the one to be named.
        QTest::newRow("values before it are skipped")
            << QStringList{QStringLiteral("add"), QStringLiteral("--title"), QStringLiteral("--format"),
                           QStringLiteral("--barcode")}
            << QStringLiteral("Opțiunea --barcode are nevoie de o valoare (TEXT). Vezi tessera add --help.");
        // With no command to point to, the message still knows what value `--port` takes, but
        // refers to the general help instead of a command's own.
        QTest::newRow("no command") << QStringList{QStringLiteral("--port")}
                                    << QStringLiteral("Opțiunea --port are nevoie de o valoare (PORT). "
                                                      "Vezi tessera --help.");
        QTest::newRow("a flag given a value")
            << QStringList{QStringLiteral("edit"), QStringLiteral("x"), QStringLiteral("--gradient=da")}
            << QStringLiteral("Opțiunea --gradient nu primește nicio valoare. Vezi tessera edit --help.");
    }
    void usageErrorsSayWhatIsWrong()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const Run result = run(arguments);
        QCOMPARE(result.status, int(exitUsage));
        // The whole of standard error is compared, so a second line or any extra hint would fail
        // the row.
        QCOMPARE(result.err, message + u'\n');
        QCOMPARE(result.out, QString());
    }

    /// Catima's link is the only kind of share, so `share ID` is `share ID --catima`.
    void shareIsCatimaByDefault()
    {
        const QString id
            = run({QStringLiteral("add"), QStringLiteral("--barcode"), QStringLiteral("123")}).out.trimmed();
        const Run shared = run({QStringLiteral("share"), id});
        QCOMPARE(shared.status, int(exitOk));
        QCOMPARE(shared.err, QString());
        QVERIFY2(shared.out.startsWith(QStringLiteral("https://catima.app/share#")), qPrintable(shared.out));
        // Sharing the same card twice must give identical text, so the link may not contain
        // anything that changes from run to run, such as a time or a random part.
        QCOMPARE(run({QStringLiteral("share"), id, QStringLiteral("--catima")}).out, shared.out);
    }

    /// `help` is `--help`, and `--version` is one line with the program's version, wherever it
    /// stands.
    void helpCommandAndVersion_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("sameAs"); // empty: the version line
        QTest::newRow("help") << QStringList{QStringLiteral("help")} << QStringList{QStringLiteral("--help")};
        QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << QStringList{};
        QTest::newRow("--version after a command")
            << QStringList{QStringLiteral("wallet"), QStringLiteral("list"), QStringLiteral("--version")}
            << QStringList{};
    }
    void helpCommandAndVersion()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, sameAs);
        const Run result = run(arguments);
        QCOMPARE(result.status, int(exitOk));
        QCOMPARE(result.err, QString());
        // The pattern covers the output from start to end: the name, three numbers separated by
        // dots, one line feed. Such a row can't be compared with fixed text without being changed
        // at each release.
        if (sameAs.isEmpty())
            QVERIFY2(QRegularExpression(QStringLiteral("^tessera \\d+\\.\\d+\\.\\d+\n$")).match(result.out).hasMatch(),
                     qPrintable(result.out));
        else
            QCOMPARE(result.out, run(sameAs).out);
    }

    /// `tessera` hands over the commands it does not run, and only those: help for any command and a
    /// usage error are answered by itself, whatever words follow.
    void handsOverOnlyCommandsItDoesNotRun_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("handedOver");
        QTest::newRow("share") << QStringList{QStringLiteral("share"), QStringLiteral("x")} << true;
        QTest::newRow("import after options") << QStringList{QStringLiteral("--data-dir"), QStringLiteral("d"),
                                                             QStringLiteral("import"), QStringLiteral("f")}
                                              << true;
        QTest::newRow("list") << QStringList{QStringLiteral("list")} << false;
        QTest::newRow("share --help") << QStringList{QStringLiteral("share"), QStringLiteral("--help")} << false;
        QTest::newRow("pass -h") << QStringList{QStringLiteral("pass"), QStringLiteral("x"), QStringLiteral("-h")}
                                 << false;
        QTest::newRow("help send") << QStringList{QStringLiteral("help"), QStringLiteral("send")} << false;
        QTest::newRow("import --version")
            << QStringList{QStringLiteral("import"), QStringLiteral("--version")} << false;
        // The word "share" is the value of `--title` here, and "wallet" in the next row is the
        // value of `--data-dir`. Finding the command means stepping over option values; looking
        // for the first known name would hand both lines over wrongly.
        QTest::newRow("a title that names a command")
            << QStringList{QStringLiteral("add"), QStringLiteral("--title"), QStringLiteral("share")} << false;
        QTest::newRow("a data folder that names a command")
            << QStringList{QStringLiteral("--data-dir"), QStringLiteral("wallet"), QStringLiteral("list")} << false;
    }
    void handsOverOnlyCommandsItDoesNotRun()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, handedOver);
        // Tests the decision alone; no program is started. The program name is put in front
        // because commandNeedsGui() expects the full argument list.
        QCOMPARE(commandNeedsGui(QStringList{QStringLiteral("tessera")} + arguments), handedOver);
    }

    /// Help for a command of tessera-commands is printed by `tessera` itself: with a display platform
    /// that cannot load, tessera-commands would stop, and tessera does not.
    void helpDoesNotStartTheOtherProgram_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("answered");
        QTest::newRow("share --help") << QStringList{QStringLiteral("share"), QStringLiteral("--help")} << true;
        QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << true;
        QTest::newRow("help scan") << QStringList{QStringLiteral("help"), QStringLiteral("scan")} << true;
        QTest::newRow("send --version") << QStringList{QStringLiteral("send"), QStringLiteral("--version")} << true;
        // The check itself: a command that is handed over does stop.
        QTest::newRow("wallet list") << QStringList{QStringLiteral("wallet"), QStringLiteral("list")} << false;
    }
    void helpDoesNotStartTheOtherProgram()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, answered);
        // No Qt platform plugin has this name, so a program that creates a GUI application ends at
        // once. An answer with exitOk therefore means that `tessera` gave it without starting the
        // other program.
        const Run result = runProgram(arguments, QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("tessera-none"));
        if (!answered) {
            QVERIFY(result.status != int(exitOk));
            return;
        }
        QCOMPARE(result.status, int(exitOk));
        // The built program and the in-process run share the command line code, so their texts
        // must agree, including the version line for `send --version`.
        QCOMPARE(result.out, run(arguments).out);
    }

    void scanPrintsTheCodeAndAppliesIt()
    {
        const QString ean13 = m_dir.filePath(QStringLiteral("EAN13.PNG"));
        // The extension is in capitals on purpose of the check: reading the picture must not
        // depend on a lower-case ".png". The format is given to save() explicitly.
        QVERIFY(drawBarcode(QStringLiteral("EAN-13"), QStringLiteral("8413000065504")).save(ean13, "PNG"));
        QImage blank(400, 300, QImage::Format_Grayscale8);
        blank.fill(255);
        const QString noCode = m_dir.filePath(QStringLiteral("blank.jpg"));
        QVERIFY(blank.save(noCode, "JPEG"));

        // The card starts as QR so that a changed format after `--apply` is visible. It is also
        // the only card, as init() has emptied the list, which makes constLast() below the right
        // one.
        const QString id = run({QStringLiteral("add"), QStringLiteral("--format"), QStringLiteral("qr")}).out.trimmed();
        const Run scanned = run({QStringLiteral("scan"), ean13, QStringLiteral("--apply"), id});
        QCOMPARE(scanned.status, int(exitOk));
        // The EAN-13 symbol is reported as Code 128 with the same 13 digits, and `--apply` stores
        // that format in the card. The output is a single JSON line.
        QCOMPARE(scanned.out, QStringLiteral("{\"value\":\"8413000065504\",\"format\":\"PKBarcodeFormatCode128\"}\n"));
        const CardStyle card = CardStore(m_dir.path()).cards().constLast();
        QCOMPARE(card.barcodeValue, QStringLiteral("8413000065504"));
        QCOMPARE(card.barcodeFormat, BarcodeFormat::code128);

        // Taken after the successful scan, so the comparison below shows that a scan without a
        // result leaves the values already applied in place, although `--apply` was given.
        const QByteArray before = fileBytes();
        const Run nothing = run({QStringLiteral("scan"), noCode, QStringLiteral("--apply"), id});
        QCOMPARE(nothing.status, int(exitFailed));
        QCOMPARE(nothing.err, QStringLiteral("Nu am putut citi niciun cod de bare din poza asta.\n"));
        QCOMPARE(fileBytes(), before);

        // The card list serves as a file that exists and can be read but is no picture. The
        // message must differ from the one for a picture without a code.
        const QString notAPicture = m_dir.filePath(QStringLiteral("cards.json"));
        const Run refused = run({QStringLiteral("scan"), notAPicture});
        QCOMPARE(refused.status, int(exitFailed));
        QCOMPARE(refused.err,
                 QStringLiteral("Fișierul „%1” nu este o poză pe care Tessera o poate citi.\n").arg(notAPicture));
    }

    /// The table pads by the columns a terminal gives each character (two for an emoji or a CJK
    /// character, none for a combining mark), whatever the locale, and cuts a very long title or
    /// code short with "…"; --json keeps every value whole.
    void listColumnsLineUpOnATerminal()
    {
        // Each of these titles takes four columns.
        const QStringList titles{QStringLiteral("Lidl"), QStringLiteral("😀😀"), QStringLiteral("日本"),
                                 QStringLiteral("S\u0326TAR")};
        for (const QString &title : titles) {
            QCOMPARE(run({QStringLiteral("add"), QStringLiteral("--title"), title, QStringLiteral("--organization"),
                          QStringLiteral("Org")})
                         .status,
                     int(exitOk));
        }
        // Longer than its column by far, so the table has to shorten it, while `--json` must
        // return all 580 digits.
        const QString boardingPass = QString(580, u'7');
        QCOMPARE(run({QStringLiteral("add"), QStringLiteral("--title"), QString(60, u'T'), QStringLiteral("--barcode"),
                      boardingPass})
                     .status,
                 int(exitOk));

        const Run listed = run({QStringLiteral("list")});
        QCOMPARE(listed.status, int(exitOk));
        const QStringList lines = listed.out.split(u'\n', Qt::SkipEmptyParts);
        // One heading line, four cards with short titles and the one with the long title. The
        // heading is why card i is looked up at line i + 1 below.
        QCOMPARE(lines.size(), 6);
        // The title column is 32 columns wide: the long title cut to 31 and "…".
        for (qsizetype i = 0; i < titles.size(); ++i) {
            // Four columns of title, 28 of padding to fill 32, then a gap of 2 before the
            // organization. Padding by string length would go wrong for "日本", which has 2
            // characters but takes 4 columns, and for the title with the combining mark, which has
            // 5 characters and takes 4.
            QVERIFY2(lines.at(i + 1).startsWith(titles.at(i) + QString(28 + 2, u' ') + QStringLiteral("Org")),
                     qPrintable(lines.at(i + 1)));
        }
        QVERIFY2(lines.at(5).startsWith(QString(31, u'T') + QStringLiteral("…  ")), qPrintable(lines.at(5)));
        // The code column is 24 wide and follows the same rule as the title: 23 digits and "…".
        // The next check makes sure that no run of 24 digits appears anywhere in the table.
        QVERIFY2(lines.at(5).contains(QString(23, u'7') + QStringLiteral("…  ")), qPrintable(lines.at(5)));
        QVERIFY(!listed.out.contains(QString(24, u'7')));
        QVERIFY(run({QStringLiteral("list"), QStringLiteral("--json")}).out.contains(boardingPass));

        for (const char *locale : {"C", "C.UTF-8"}) {
            QProcess program;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            // LC_ALL overrides the other locale variables. A child process is used because the
            // locale is taken up when a program starts. Even under "C" the output must be the same
            // UTF-8 text, with the same widths, as the in-process run.
            environment.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(locale));
            program.setProcessEnvironment(environment);
            program.start(QStringLiteral(TESSERA_PROGRAM),
                          {QStringLiteral("--data-dir"), m_dir.path(), QStringLiteral("list")});
            QVERIFY(program.waitForFinished(60000));
            QCOMPARE(QString::fromUtf8(program.readAllStandardOutput()), listed.out);
        }
    }

    /// A code read from a photo is printed exactly, as JSON, with every control character escaped:
    /// DEL and the C1 controls too, which JSON itself would let through.
    void scannedControlsAreJsonEscapes()
    {
        // Holds three kinds of control: the one-character CSI U+009B, ESC as the start of a colour
        // sequence, and DEL. Each is written with four hex digits, so the "2" of "2J" belongs to
        // the text and not to the escape.
        const QString value = QStringLiteral("a\u009b2J\u001b[31mb\u007f");
        const QString picture = m_dir.filePath(QStringLiteral("controls.png"));
        QVERIFY(drawBarcode(QStringLiteral("QRCode"), value).save(picture));
        const Run scanned = run({QStringLiteral("scan"), picture});
        QCOMPARE(scanned.status, int(exitOk));
        QCOMPARE(scanned.out,
                 QStringLiteral("{\"value\":\"a\\u009b2J\\u001b[31mb\\u007f\",\"format\":\"PKBarcodeFormatQR\"}\n"));
        // Parsing the printed line must give back the very value drawn in the picture: the escapes
        // change how it is shown, not what it says.
        QCOMPARE(QJsonDocument::fromJson(scanned.out.toUtf8()).object().value(QStringLiteral("value")).toString(),
                 value);
    }

    void passWithUnusableSigningSettingsWritesNothing()
    {
        const QString id = run({QStringLiteral("add"), QStringLiteral("--barcode"), QStringLiteral("1")}).out.trimmed();
        const QString output = m_dir.filePath(QStringLiteral("card.pkpass"));
        qputenv("TESSERA_SIGNING_ENDPOINT", "http://signer.example.com/tessera/sign.php");
        // The secret has a recognisable value, a run of 48 equal letters, so that the check on
        // standard error below can look for it in the message.
        qputenv("TESSERA_SIGNING_SECRET", QByteArray(48, 'a'));
        const Run result = run({QStringLiteral("pass"), id, QStringLiteral("-o"), output});
        // The variables are removed before the checks, since a failed QCOMPARE returns from the
        // function at once and would leave them set for the tests that follow.
        qunsetenv("TESSERA_SIGNING_ENDPOINT");
        qunsetenv("TESSERA_SIGNING_SECRET");
        QCOMPARE(result.status, int(exitFailed));
        QVERIFY(!result.err.contains(QString(48, u'a')));
        QVERIFY(!QFile::exists(output));
        // `-o` is required: without it the command is a usage error, not a failure of signing.
        QCOMPARE(run({QStringLiteral("pass"), id}).status, int(exitUsage));
    }

    void failedSaveFailsTheCommand()
    {
        // The data folder lies under a plain file, so cards.json can never be written.
        const QString blocker = m_dir.filePath(QStringLiteral("plain-file"));
        // Creates an ordinary file at a place where the path needs a folder. No folder can be made
        // below it, whatever the user's permissions are.
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QString out;
        QString err;
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        // Calls runCommandLine() directly because run() always puts the shared data folder in
        // front.
        const int status = runCommandLine({QStringLiteral("tessera"), QStringLiteral("--data-dir"),
                                           blocker + QStringLiteral("/data"), QStringLiteral("add")},
                                          outStream, errStream, testedCommands());
        QCOMPARE(status, int(exitFailed));
        QVERIFY(err.startsWith(QStringLiteral("Cardurile nu au putut fi salvate")));
        // No ID may be printed for a card that was not saved; a script would otherwise go on with
        // an ID that leads nowhere.
        QVERIFY(out.isEmpty());
    }

    /// The notice that a pass keeps the development identifiers although a remote service signs it
    /// comes only once a pass was signed: a run that signs nothing says only why it failed.
    void developmentIdentifiersAreNotAnnouncedWhenNothingIsSigned_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<QString>("failure");
        const QString remote = QStringLiteral("https://semnare.example.ro/tessera/sign.php");
        const QStringList pass{QStringLiteral("pass"), QStringLiteral("-o"), QStringLiteral("card.pkpass")};
        QTest::newRow("pass, remote service without https")
            << pass << QStringLiteral("http://semnare.example.ro/tessera/sign.php") << QStringLiteral("https");
        QTest::newRow("pass, remote service, unreadable CA file") << pass << remote << QStringLiteral("missing-ca.pem");
        QTest::newRow("wallet add, remote service, unreadable CA file")
            << QStringList{QStringLiteral("wallet"), QStringLiteral("add")} << remote
            << QStringLiteral("missing-ca.pem");
    }
    void developmentIdentifiersAreNotAnnouncedWhenNothingIsSigned()
    {
        QFETCH(QStringList, command);
        QFETCH(QString, endpoint);
        QFETCH(QString, failure);
        const QString id = run({QStringLiteral("add"), QStringLiteral("--barcode"), QStringLiteral("1")}).out.trimmed();
        QStringList arguments = command;
        // The ID goes right behind the command words: index 1 gives `pass ID -o card.pkpass`,
        // index 2 gives `wallet add ID`.
        arguments.insert(command.first() == u"pass" ? 1 : 2, id);
        qputenv("TESSERA_SIGNING_ENDPOINT", endpoint.toUtf8());
        qputenv("TESSERA_SIGNING_SECRET", QByteArray(48, 'a'));
        // The `failure` column does double duty. When it ends in ".pem" it is the name of a CA
        // file that does not exist, and in each row it is the text the error has to contain.
        if (failure.endsWith(QStringLiteral(".pem")))
            qputenv("TESSERA_SIGNING_CA", QFile::encodeName(m_dir.filePath(failure)));
        const Run result = run(arguments);
        qunsetenv("TESSERA_SIGNING_ENDPOINT");
        qunsetenv("TESSERA_SIGNING_SECRET");
        qunsetenv("TESSERA_SIGNING_CA");

        QCOMPARE(result.status, int(exitFailed));
        // One line leaves room for the reason of the failure and nothing else; the check for
        // "dezvoltare" then makes sure that this line is not the notice about development
        // identifiers.
        QCOMPARE(result.err.count(u'\n'), 1);
        QVERIFY2(result.err.contains(failure), qPrintable(result.err));
        QVERIFY2(!result.err.contains(QStringLiteral("dezvoltare")), qPrintable(result.err));
    }

    // The process keeps the first signing settings that pass their checks, so the tests that sign
    // come after those that need unusable settings.

    /// What a service says, the signing service's refusal or the text of a pass the wallet checks,
    /// reaches the terminal without control characters or escape sequences.
    void serviceTextReachesTheTerminalPlain_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // The first sequence sets a window title and runs from ESC ] to BEL. It must vanish with
        // its text "titlu", not just lose its control characters; the two colour sequences around
        // the word go as well, leaving "refuzat".
        QTest::newRow("title and colour")
            << QStringLiteral("\u001b]0;titlu\u0007\u001b[31mrefuzat\u001b[0m") << QStringLiteral("refuzat");
        // U+009B followed by "2J" is a complete sequence and is removed with its letters, while
        // DEL inside the word and the carriage return at the end are dropped as single characters.
        // Again "refuzat" is left.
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
        // The service's text stands last, after a colon, so comparing the end checks the cleaned
        // text exactly without fixing the wording in front of it.
        QVERIFY2(refused.err.endsWith(QStringLiteral(": ") + shown + u'\n'), qPrintable(refused.err));
        QVERIFY(!holdsControl(refused.err));

        const TestSigner signer(QStringLiteral("Tessera Test CA"));
        const QString passFile = m_dir.filePath(QStringLiteral("hostile.pkpass"));
        QFile file(passFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The same text now comes from inside a pass, signed by a test authority that
        // TESSERA_PASS_CA names for the check. The pass is valid, so the command prints its text
        // in a line of success, on standard output this time.
        file.write(PassFixtures::goodPass(signer, PassFixtures::passJson(text)));
        file.close();
        qputenv("TESSERA_PASS_CA", QFile::encodeName(PassFixtures::writeCaFile(signer, m_dir.path())));
        const Run checked = run({QStringLiteral("wallet"), QStringLiteral("check"), passFile});
        qunsetenv("TESSERA_PASS_CA");
        QCOMPARE(checked.status, int(exitOk));
        QVERIFY2(checked.out.startsWith(QStringLiteral("ok ") + shown + u' '), qPrintable(checked.out));
        QVERIFY(!holdsControl(checked.out));
    }

    /// A pass is written only over an ordinary file, never over the card list, and nothing is
    /// signed for a place that is refused. The leftovers of a killed earlier write of the same file
    /// are removed.
    void passIsWrittenOnlyWhereItShould_data()
    {
        QTest::addColumn<QString>("output");
        // A non-empty refusal is the whole expected error line, without its line feed; the test
        // fills in the placeholders once it knows the full path.
        QTest::addColumn<QString>("refusal"); // %1 the output, %2 its folder; empty when it is written
        QTest::newRow("new file") << QStringLiteral("card.pkpass") << QString();
        QTest::newRow("folder") << QStringLiteral("folder.pkpass")
                                << QStringLiteral("Pass-ul nu a fost scris: „%1” este un dosar.");
        QTest::newRow("FIFO") << QStringLiteral("fifo")
                              << QStringLiteral("Pass-ul nu a fost scris: „%1” nu este un fișier obișnuit.");
        QTest::newRow("missing folder") << QStringLiteral("missing/card.pkpass")
                                        << QStringLiteral("Pass-ul nu a fost scris: dosarul „%2” nu există.");
        QTest::newRow("the card list") << QStringLiteral(
            "cards.json") << QStringLiteral("Pass-ul nu a fost scris: „%1” este lista de carduri a aplicației.");
    }
    void passIsWrittenOnlyWhereItShould()
    {
        QFETCH(QString, output);
        QFETCH(QString, refusal);
        const QString id = run({QStringLiteral("add"), QStringLiteral("--barcode"), QStringLiteral("1")}).out.trimmed();
        const QString path = m_dir.filePath(output);
        // Made for each row, not just the "folder" one; mkpath() also succeeds when the folder is
        // already there.
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("folder.pkpass")));
        // Named after "card.pkpass", the output of the "new file" row, which is the row where it
        // must be gone afterwards. The other rows write elsewhere or are refused, and do not look
        // at it.
        const QString leftover = m_dir.filePath(QStringLiteral(".card.pkpass.tmp-0dead"));
        QFile half(leftover);
        QVERIFY(half.open(QIODevice::WriteOnly));
        half.close();
        const QByteArray list = fileBytes();
        // The peer keeps the requests of earlier tests and rows, so the count is compared with
        // this starting value and not with zero.
        const qsizetype signedBefore = m_signingPeer.received().size();

        m_signingPeer.answer(200, "semnătură");
        qputenv("TESSERA_SIGNING_ENDPOINT", m_signingPeer.endpoint().toUtf8());
        qputenv("TESSERA_SIGNING_SECRET", QByteArray(48, 'a'));
        const Run result = run({QStringLiteral("pass"), id, QStringLiteral("-o"), path});
        qunsetenv("TESSERA_SIGNING_ENDPOINT");
        qunsetenv("TESSERA_SIGNING_SECRET");

        // Holds for all rows, written or refused. It matters most for the row whose output is the
        // card list itself.
        QCOMPARE(fileBytes(), list);
        if (refusal.isEmpty()) {
            QCOMPARE(result.status, int(exitOk));
            QCOMPARE(result.err, QString());
            QCOMPARE(m_signingPeer.received().size(), signedBefore + 1);
            QFile written(path);
            QVERIFY(written.open(QIODevice::ReadOnly));
            // A pass is a ZIP archive, and those begin with the letters "PK".
            QVERIFY(written.readAll().startsWith("PK"));
            QVERIFY(!QFile::exists(leftover));
            return;
        }
        QCOMPARE(result.status, int(exitFailed));
        // Uses replace() because arg() fills the lowest-numbered placeholder present, whatever its
        // number. The message for the missing folder has just %2, so arg(path) would put the full
        // path where its folder belongs.
        QCOMPARE(result.err,
                 QString(refusal)
                         .replace(QStringLiteral("%1"), path)
                         .replace(QStringLiteral("%2"), QFileInfo(path).absolutePath())
                     + u'\n');
        // No request reached the service, so the output path is refused before signing and not
        // after it.
        QCOMPARE(m_signingPeer.received().size(), signedBefore);
    }

private:
    // Shared by all tests that sign. The process holds on to the first usable signing settings, so
    // a peer created per test, with another endpoint, would not be the one later commands talk to.
    SigningPeer m_signingPeer;
};

// Supplies main() with the Qt application object and runs the slots. The include after it is
// needed because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
