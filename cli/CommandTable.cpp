// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/CommandTable.h"

#include "cli/CardFieldOptions_p.h"

namespace tessera {

// Holds the one list of commands and the one list of options that parsing, dispatch and the help
// texts read. commandTable() builds its entries once, and findCommand(), handedOverCommandNames()
// and commandsFromTable() look up or filter them, so a change to an entry reaches dispatch and
// help together. The options come separately from commandLineOptions(), and an entry refers to
// them by bare name, so the two must be kept in step. An option absent from commandLineOptions()
// is unknown to the parser, while one absent from the entry parses but is then refused by
// checkOptionsAllowed().
const QList<CommandEntry> &commandTable()
{
    using enum CommandProgram;
    // Built on the first call and never changed afterwards, so the pointers findCommand() returns
    // into it stay valid until the static is destroyed at exit.
    static const QList<CommandEntry> table = [] {
        // Shared by add and edit, which therefore accept the same card fields.
        const QStringList fields = CardFieldOptions::names();
        const QStringList password{QStringLiteral("password"), QStringLiteral("password-file")};
        // Every spelling of an option has to be listed: the parser reports an option under the
        // name the user typed, and checkOptionsAllowed() compares that name. For `pass 7 -o
        // x.pkpass` it looks for "o", so "output" alone would not do.
        return QList<CommandEntry>{
            // Card commands: read and write cards.json, nothing more.
            {QStringLiteral("list"),
             {QStringLiteral("json")},
             tessera,
             {{QStringLiteral("list [--json]"),
               QStringLiteral("Arată cardurile (cu --json: exact forma din cards.json).")}}},
            {QStringLiteral("show"),
             {},
             tessera,
             {{QStringLiteral("show ID"), QStringLiteral("Arată un card ca obiect JSON.")}}},
            {QStringLiteral("add"),
             fields,
             tessera,
             {{QStringLiteral("add [câmpuri]"), QStringLiteral("Creează un card nou și îi afișează id-ul.")}}},
            {QStringLiteral("edit"),
             fields,
             tessera,
             {{QStringLiteral("edit ID câmpuri"),
               QStringLiteral("Schimbă câmpurile date ale unui card; cel puțin unul.")}}},
            {QStringLiteral("delete"), {}, tessera, {{QStringLiteral("delete ID"), QStringLiteral("Șterge un card.")}}},
            // They draw, decode pictures, read or write archives or reach the network.
            {QStringLiteral("pass"),
             {QStringLiteral("o"), QStringLiteral("output")},
             tesseraCommands,
             {{QStringLiteral("pass ID -o FIȘIER"),
               QStringLiteral("Face pass-ul semnat al cardului și îl scrie în FIȘIER (.pkpass).")}}},
            {QStringLiteral("scan"),
             {QStringLiteral("apply")},
             tesseraCommands,
             {{QStringLiteral("scan POZĂ [--apply ID]"),
               QStringLiteral("Citește codul de bare dintr-o poză; cu --apply îl pune în card.")}}},
            {QStringLiteral("wallet"),
             {},
             tesseraCommands,
             {{QStringLiteral("wallet add ID"), QStringLiteral("Face pass-ul cardului și îl pune în dosarul Wallet.")},
              {QStringLiteral("wallet list"), QStringLiteral("Arată pass-urile din dosarul Wallet.")},
              {QStringLiteral("wallet check FIȘIER"),
               QStringLiteral("Verifică un fișier .pkpass și spune de ce e refuzat.")}}},
            {QStringLiteral("import"),
             password,
             tesseraCommands,
             {{QStringLiteral("import FIȘIER|LINK..."),
               QStringLiteral("Importă pass-uri (.pkpass), pachete de pass-uri (.pkpasses), exporturi\n"
                              "Catima (.zip) și linkuri de partajare Catima; afișează id-urile\n"
                              "cardurilor noi.")}}},
            {QStringLiteral("export"),
             QStringList{QStringLiteral("catima")} + password,
             tesseraCommands,
             {{QStringLiteral("export --catima FIȘIER.zip"),
               QStringLiteral("Scrie toate cardurile ca export Catima.")}}},
            {QStringLiteral("send"),
             {QStringLiteral("address"), QStringLiteral("port")},
             tesseraCommands,
             {{QStringLiteral("send ID [--address ADRESĂ] [--port PORT]"),
               QStringLiteral("Trimite pass-ul cardului pe telefon: o legătură în rețeaua locală,\n"
                              "afișată și ca cod QR. Oricine o deschide descarcă pass-ul până se\n"
                              "închide legătura: la 2 minute după prima descărcare întreagă, la 10\n"
                              "minute după deschidere sau la Ctrl+C, oricare vine întâi.")}}},
            {QStringLiteral("share"),
             {QStringLiteral("catima")},
             tesseraCommands,
             {{QStringLiteral("share ID [--catima]"),
               QStringLiteral("Linkul de partajare Catima al cardului (și codul QR, la terminal),\n"
                              "pe care Catima de pe telefon îl citește fără rețea. Catima este\n"
                              "singurul fel de partajare, deci --catima se poate lăsa deoparte.")}}},
        };
    }();
    // Returned by reference, so callers share the one list instead of copying it.
    return table;
}

// Compares whole names, case included, in a linear scan. "help" has no entry, so runCommandLine()
// takes it off the arguments before it looks anything up here. The pointer belongs to the table
// and must not be deleted.
const CommandEntry *findCommand(QStringView name)
{
    for (const CommandEntry &entry : commandTable()) {
        if (entry.name == name)
            return &entry;
    }
    // Callers rely on null to tell a command from other text: helpHint() falls back to the general
    // hint and runCommandLine() reports an unknown command.
    return nullptr;
}

// Joins three lists, with the card fields in the middle, into a new list on each call. The parser
// gets all of them whatever the command, because the command is known only after parsing;
// checkOptionsAllowed() narrows them down later.
QList<QCommandLineOption> commandLineOptions()
{
    // An empty value name, the default, makes the option a flag; a non-empty one makes it take a
    // value. valueErrorMessage() and the help rows read the same value name, so it decides
    // parsing, errors and display at once.
    const auto option = [](const QStringList &names, const QString &description, const QString &valueName = {}) {
        return QCommandLineOption(names, description, valueName);
    };
    // The order here is the order of the help rows, whatever order a caller names the options in.
    // The export entry lists "password" first, for instance, yet its help shows --password-file
    // first.
    return QList<QCommandLineOption>{
               option({QStringLiteral("data-dir")},
                      QStringLiteral("Dosarul cu cards.json (implicit: TESSERA_DATA_DIR sau dosarul aplicației);\n"
                                     "fără comandă, aplicația se deschide pe acest dosar."),
                      QStringLiteral("DOSAR")),
               option({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Arată acest ajutor.")),
               option({QStringLiteral("version")}, QStringLiteral("Arată versiunea programului.")),
               option({QStringLiteral("json")}, QStringLiteral("Exact forma din cards.json, în locul tabelului.")),
           }
    + CardFieldOptions::all()
        + QList<QCommandLineOption>{
            option({QStringLiteral("o"), QStringLiteral("output")},
                   QStringLiteral("Fișierul în care se scrie pass-ul (.pkpass)."), QStringLiteral("FIȘIER")),
            option({QStringLiteral("apply")}, QStringLiteral("Pune codul citit în cardul cu acest id."),
                   QStringLiteral("ID")),
            // A flag: `export --catima FILE.zip` names the file as a positional argument, and
            // `share ID --catima` takes no value.
            option({QStringLiteral("catima")}, QStringLiteral("În formatul Catima (la share, implicit).")),
            option({QStringLiteral("password-file")},
                   QStringLiteral("Parola unui export Catima criptat (la import) sau a exportului scris:\n"
                                  "primul rând din FIȘIER. La import fără parolă, o arhivă criptată\n"
                                  "o cere la terminal, fără să o afișeze."),
                   QStringLiteral("FIȘIER")),
            option({QStringLiteral("password")},
                   QStringLiteral("La fel, dar parola se vede în lista proceselor; doar pentru scripturi."),
                   QStringLiteral("PAROLĂ")),
            option({QStringLiteral("address")},
                   QStringLiteral("Adresa IP a calculatorului pe care ascultă legătura\n"
                                  "(implicit: adresa rutei implicite)."),
                   QStringLiteral("ADRESĂ")),
            option({QStringLiteral("port")}, QStringLiteral("Portul legăturii (implicit: unul liber)."),
                   QStringLiteral("PORT")),
        };
}

// Filters the table by program, which currently yields pass, scan, wallet, import, export, send
// and share. commandNeedsGui() uses the result to decide on handing over, and runCommandLine()
// uses it to answer exitFailed instead of an unknown-command usage error when the running program
// lacks such a command.
QStringList handedOverCommandNames()
{
    QStringList names;
    for (const CommandEntry &entry : commandTable()) {
        if (entry.program == CommandProgram::tesseraCommands)
            names.append(entry.name);
    }
    return names;
}

// Pairs each function with the options of the table entry of the same name: "list" from
// cardCommands() comes back with {"json"} and CardCommands::list. The result keeps the order of
// `runs`, and a repeated name would be repeated too, with runCommandLine() running the first. Only
// names in `runs` are checked; a table entry without a function is not reported here.
QList<Command> commandsFromTable(const QList<std::pair<QString, CommandRun>> &runs)
{
    QList<Command> commands;
    for (const auto &[name, run] : runs) {
        const CommandEntry *entry = findCommand(name);
        // qFatal() ends the program, so `entry` is not null where its options are read below.
        if (!entry)
            qFatal("The command %s is missing from the command table", qPrintable(name));
        // checkOptionsAllowed() later tests the typed options against this list; --data-dir is
        // left out because it is accepted for every command.
        commands.append({name, entry->options, run});
    }
    return commands;
}

} // namespace tessera
