// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/CommandLine.h"

#include "cli/CardCommands.h"
#include "cli/CliError_p.h"
#include "cli/CommandContext_p.h"
#include "cli/CommandTable.h"
#include "cli/HelpText_p.h"
#include "cli/NearestName_p.h"

#include <QCommandLineParser>

#include <algorithm>

namespace tessera {

namespace {

void setUpParser(QCommandLineParser &parser)
{
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    parser.addOptions(commandLineOptions());
}

// "--catima=FILE", as scripts may write it, is "--catima FILE".
QStringList normalized(const QStringList &arguments)
{
    QStringList result;
    for (const QString &argument : arguments) {
        if (argument.startsWith(u"--catima="))
            result << QStringLiteral("--catima") << argument.mid(9);
        else
            result << argument;
    }
    return result;
}

QString dashed(const QString &name)
{
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// Where to read more: the command's own help when the arguments name a command.
QString helpHint(const QString &command)
{
    if (findCommand(command))
        return QStringLiteral("Vezi tessera %1 --help.").arg(command);
    return QStringLiteral("Vezi tessera --help.");
}

// Qt says which option lacks its value, or has one it does not take, only in English. Reading the
// arguments as Qt reads them finds it: an option that takes a value takes the next argument
// unless it is written --name=VALUE.
QString valueErrorMessage(const QStringList &arguments)
{
    const QList<QCommandLineOption> options = commandLineOptions();
    const auto find = [&options](const QString &name) {
        return std::find_if(options.cbegin(), options.cend(),
                            [&name](const QCommandLineOption &option) { return option.names().contains(name); });
    };
    QString command;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == u"--")
            break;
        if (!argument.startsWith(u'-') || argument.size() == 1) {
            if (command.isEmpty())
                command = argument;
            continue;
        }
        const qsizetype dashes = argument.startsWith(u"--") ? 2 : 1;
        const qsizetype equals = argument.indexOf(u'=');
        const QString name = argument.mid(dashes, equals < 0 ? -1 : equals - dashes);
        const auto option = find(name);
        if (option == options.cend())
            continue;
        if (option->valueName().isEmpty()) {
            if (equals >= 0) {
                return QStringLiteral("Opțiunea %1 nu primește nicio valoare. %2").arg(dashed(name), helpHint(command));
            }
        } else if (equals < 0) {
            if (i + 1 == arguments.size()) {
                return QStringLiteral("Opțiunea %1 are nevoie de o valoare (%2). %3")
                    .arg(dashed(name), option->valueName(), helpHint(command));
            }
            ++i;
        }
    }
    return QStringLiteral("Opțiunile nu pot fi citite. Vezi tessera --help.");
}

QString parseErrorMessage(const QCommandLineParser &parser, const QStringList &arguments)
{
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty())
        return QStringLiteral("Opțiune necunoscută: %1. Vezi tessera --help.").arg(dashed(unknown.first()));
    return valueErrorMessage(arguments);
}

// Names the command nearest to a typing slip, when one is near enough.
QString unknownCommandMessage(const QString &name)
{
    QStringList names;
    for (const CommandEntry &entry : commandTable())
        names.append(entry.name);
    names.append(QStringLiteral("help"));
    if (const std::optional<QString> nearest = nearestName(name, names))
        return QStringLiteral("Comandă necunoscută: %1. Ați vrut „%2”?").arg(name, *nearest);
    return QStringLiteral("Comandă necunoscută: %1. Vezi tessera --help.").arg(name);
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
    // The same reading as runCommandLine(): only the command itself is handed over. A request for
    // help, a usage error and a card command stay here.
    QCommandLineParser parser;
    setUpParser(parser);
    if (!parser.parse(normalized(arguments)) || parser.isSet(QStringLiteral("help"))
        || parser.isSet(QStringLiteral("version")))
        return false;
    const QStringList positional = parser.positionalArguments();
    return !positional.isEmpty() && handedOverCommandNames().contains(positional.first());
}

int runCommandLine(const QStringList &arguments, QTextStream &out, QTextStream &err, const QList<Command> &commands)
{
    QCommandLineParser parser;
    setUpParser(parser);
    try {
        const QStringList read = normalized(arguments);
        if (!parser.parse(read))
            throw CliError{exitUsage, parseErrorMessage(parser, read)};
        if (parser.isSet(QStringLiteral("version"))) {
            out << HelpText::version();
            out.flush();
            return exitOk;
        }
        QStringList positional = parser.positionalArguments();
        // `help [COMMAND]` is `[COMMAND] --help`.
        const bool helpCommand = !positional.isEmpty() && positional.first() == u"help";
        if (helpCommand) {
            positional.removeFirst();
            if (positional.size() > 1)
                throw CliError{exitUsage, QStringLiteral("Folosire: tessera help [COMANDĂ]")};
        }
        if (helpCommand || parser.isSet(QStringLiteral("help"))) {
            if (positional.isEmpty()) {
                out << HelpText::general();
            } else {
                // Help comes from the table, so it is the same in both programs.
                const CommandEntry *entry = findCommand(positional.first());
                if (!entry)
                    throw CliError{exitUsage, unknownCommandMessage(positional.first())};
                out << HelpText::command(*entry);
            }
            out.flush();
            return exitOk;
        }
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
        throw CliError{exitUsage, unknownCommandMessage(name)};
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
