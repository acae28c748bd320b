// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/CommandLine.h"

#include "cli/CardCommands.h"
#include "cli/CardFieldOptions_p.h"
#include "cli/CliError_p.h"
#include "cli/CommandContext_p.h"
#include "cli/CommandTable.h"

#include <QCommandLineParser>

namespace tessera {

namespace {

QString helpText()
{
    return QStringLiteral(
        "Folosire: tessera [--data-dir DOSAR] COMANDĂ [opțiuni]\n"
        "Fără comandă, pornește aplicația.\n"
        "\n"
        "Comenzi:\n"
        "  list [--json]            Arată cardurile (cu --json: exact forma din cards.json).\n"
        "  show ID                  Arată un card ca obiect JSON.\n"
        "  add [câmpuri]            Creează un card nou și îi afișează id-ul.\n"
        "  edit ID [câmpuri]        Schimbă câmpurile date ale unui card.\n"
        "  delete ID                Șterge un card.\n"
        "  pass ID -o FIȘIER        Face pass-ul semnat al cardului și îl scrie în FIȘIER (.pkpass).\n"
        "  scan POZĂ [--apply ID]   Citește codul de bare dintr-o poză; cu --apply îl pune în card.\n"
        "  wallet add ID            Face pass-ul cardului și îl pune în dosarul Wallet.\n"
        "  wallet list              Arată pass-urile din dosarul Wallet.\n"
        "  wallet check FIȘIER      Verifică un fișier .pkpass și spune de ce e refuzat.\n"
        "  import FIȘIER...         Importă pass-uri (.pkpass), pachete de pass-uri (.pkpasses) și\n"
        "                           exporturi Catima (.zip); afișează id-urile cardurilor noi.\n"
        "  export --catima FIȘIER.zip  Scrie toate cardurile ca export Catima.\n"
        "  send ID [--address ADRESĂ] [--port PORT]\n"
        "                           Trimite pass-ul cardului pe telefon: o legătură de unică folosință în\n"
        "                           rețeaua locală, afișată și ca cod QR.\n"
        "  share ID --catima        Linkul de partajare Catima al cardului (și codul QR, la terminal),\n"
        "                           pe care Catima de pe telefon îl citește fără rețea.\n"
        "\n"
        "Câmpuri:\n"
        "  --title TEXT             Titlul cardului.\n"
        "  --organization TEXT      Organizația care emite cardul.\n"
        "  --barcode TEXT           Valoarea codului de bare.\n"
        "  --format FORMAT          qr, pdf417, aztec sau code128.\n"
        "  --background CULOARE     Culoarea de fundal. Culorile se dau ca #RRGGBB, de exemplu #1C1C1E.\n"
        "  --background2 CULOARE    A doua culoare a gradientului.\n"
        "  --gradient, --no-gradient  Fundal în gradient sau dintr-o culoare.\n"
        "  --foreground CULOARE     Culoarea textului.\n"
        "  --label CULOARE          Culoarea etichetelor din pass.\n"
        "  --logo FIȘIER            Imaginea folosită ca logo.\n"
        "  --no-logo                Șterge logoul.\n"
        "\n"
        "Import și export:\n"
        "  --password-file FIȘIER   Parola unui export Catima criptat (la import) sau a exportului scris:\n"
        "                           primul rând din FIȘIER. La import fără parolă, o arhivă criptată\n"
        "                           o cere la terminal, fără să o afișeze.\n"
        "  --password PAROLĂ        La fel, dar parola se vede în lista proceselor; doar pentru scripturi.\n"
        "\n"
        "Setări: tessera.conf sau variabilele TESSERA_PASS_TYPE_ID, TESSERA_TEAM_ID,\n"
        "TESSERA_SIGNING_ENDPOINT, TESSERA_SIGNING_SECRET, TESSERA_SIGNING_CA, TESSERA_PASS_CA.\n"
        "\n"
        "Opțiuni generale:\n"
        "  --data-dir DOSAR         Dosarul cu cards.json (implicit: TESSERA_DATA_DIR sau dosarul aplicației);\n"
        "                           fără comandă, aplicația se deschide pe acest dosar.\n"
        "  --screenshot DOSAR       Fără comandă: salvează în DOSAR capturi ale ecranelor, cu carduri de exemplu.\n"
        "  -h, --help               Arată acest ajutor.\n"
        "\n"
        "Stări de ieșire: 0 reușită, 1 operație eșuată, 2 folosire greșită.\n");
}

void setUpParser(QCommandLineParser &parser)
{
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    parser.addOption({{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Arată ajutorul.")});
    parser.addOption({QStringLiteral("data-dir"), QStringLiteral("Dosarul datelor."), QStringLiteral("dosar")});
    parser.addOption({QStringLiteral("json"), QStringLiteral("Scrie JSON.")});
    parser.addOptions(CardFieldOptions::all());
    parser.addOption(
        {{QStringLiteral("o"), QStringLiteral("output")}, QStringLiteral("Fișierul scris."), QStringLiteral("fișier")});
    parser.addOption({QStringLiteral("apply"), QStringLiteral("Cardul care primește codul."), QStringLiteral("id")});
    // A flag: `export --catima FILE.zip` names the file as a positional argument, and
    // `share ID --catima` takes no value.
    parser.addOption({QStringLiteral("catima"), QStringLiteral("În formatul Catima.")});
    parser.addOption({QStringLiteral("password"), QStringLiteral("Parola arhivei."), QStringLiteral("parolă")});
    parser.addOption({QStringLiteral("address"), QStringLiteral("Adresa legăturii."), QStringLiteral("adresă")});
    parser.addOption({QStringLiteral("port"), QStringLiteral("Portul legăturii."), QStringLiteral("port")});
    parser.addOption(
        {QStringLiteral("password-file"), QStringLiteral("Fișierul cu parola arhivei."), QStringLiteral("fișier")});
}

QString parseErrorMessage(const QCommandLineParser &parser)
{
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) {
        const QString &name = unknown.first();
        return QStringLiteral("Opțiune necunoscută: %1%2. Vezi tessera --help.")
            .arg(name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), name);
    }
    return QStringLiteral("Opțiune fără valoare. Vezi tessera --help.");
}

// Qt's warnings (a missing runtime folder on a headless machine, for one) are not for the command
// line's users; only critical and fatal messages still reach stderr, and Tessera's traces when
// they are asked for.
void dropQtChatter(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Tessera's own traces reach the handler only when QT_LOGGING_RULES turns their category on.
    const bool trace = (type == QtDebugMsg || type == QtInfoMsg) && context.category
        && qstrncmp(context.category, "tessera.", 8) == 0;
    if (trace)
        QTextStream(stderr) << context.category << ": " << message << '\n';
    else if (type == QtCriticalMsg || type == QtFatalMsg)
        QTextStream(stderr) << message << '\n';
}

void checkOptionsAllowed(const QCommandLineParser &parser, const Command &command)
{
    for (const QString &name : parser.optionNames()) {
        if (name == QLatin1StringView("data-dir") || command.options.contains(name))
            continue;
        throw CliError{exitUsage,
                       QStringLiteral("Opțiunea --%1 nu se folosește cu comanda %2.").arg(name, command.name)};
    }
}

} // namespace

QList<Command> cardCommands()
{
    return commandsFromTable({
        {QStringLiteral("list"), CardCommands::list},
        {QStringLiteral("show"), CardCommands::show},
        {QStringLiteral("add"), CardCommands::add},
        {QStringLiteral("edit"), CardCommands::edit},
        {QStringLiteral("delete"), CardCommands::remove},
    });
}

bool commandNeedsGui(const QStringList &arguments)
{
    const QStringList handedOver = handedOverCommandNames();
    for (const QString &argument : arguments.mid(1)) {
        if (handedOver.contains(argument))
            return true;
    }
    return false;
}

int runCommandLine(const QStringList &arguments, QTextStream &out, QTextStream &err, const QList<Command> &commands)
{
    QCommandLineParser parser;
    setUpParser(parser);
    // "--catima=FILE", as scripts may write it, is "--catima FILE".
    QStringList normalized;
    for (const QString &argument : arguments) {
        if (argument.startsWith(u"--catima="))
            normalized << QStringLiteral("--catima") << argument.mid(9);
        else
            normalized << argument;
    }
    try {
        if (!parser.parse(normalized))
            throw CliError{exitUsage, parseErrorMessage(parser)};
        if (parser.isSet(QStringLiteral("help"))) {
            out << helpText();
            return exitOk;
        }
        QStringList positional = parser.positionalArguments();
        if (positional.isEmpty())
            throw CliError{exitUsage, QStringLiteral("Lipsește comanda. Vezi tessera --help.")};
        const QString name = positional.takeFirst();
        for (const Command &command : commands) {
            if (command.name != name)
                continue;
            checkOptionsAllowed(parser, command);
            CommandContext context(parser, positional, out, err);
            command.run(context);
            out.flush();
            return exitOk;
        }
        if (handedOverCommandNames().contains(name))
            throw CliError{exitFailed, QStringLiteral("Comanda %1 lipsește din acest program.").arg(name)};
        throw CliError{exitUsage, QStringLiteral("Comandă necunoscută: %1. Vezi tessera --help.").arg(name)};
    } catch (const CliError &error) {
        out.flush();
        err << error.message << '\n';
        err.flush();
        return error.status;
    }
}

void dropQtWarnings()
{
    qInstallMessageHandler(dropQtChatter);
}

int runCommandLineOnConsole(const QStringList &arguments, const QList<Command> &commands)
{
    dropQtWarnings();
    QTextStream out(stdout);
    QTextStream err(stderr);
    return runCommandLine(arguments, out, err, commands);
}

QStringList argumentList(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

} // namespace tessera
