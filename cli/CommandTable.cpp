// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/CommandTable.h"

#include "cli/CardFieldOptions_p.h"

namespace tessera {

const QList<CommandEntry> &commandTable()
{
    using enum CommandProgram;
    static const QList<CommandEntry> table = [] {
        const QStringList fields = CardFieldOptions::names();
        const QStringList password{QStringLiteral("password"), QStringLiteral("password-file")};
        return QList<CommandEntry>{
            // Card commands: read and write cards.json, nothing more.
            {QStringLiteral("list"), {QStringLiteral("json")}, tessera},
            {QStringLiteral("show"), {}, tessera},
            {QStringLiteral("add"), fields, tessera},
            {QStringLiteral("edit"), fields, tessera},
            {QStringLiteral("delete"), {}, tessera},
            // They draw, decode pictures, read or write archives or reach the network.
            {QStringLiteral("pass"), {QStringLiteral("o"), QStringLiteral("output")}, tesseraCommands},
            {QStringLiteral("scan"), {QStringLiteral("apply")}, tesseraCommands},
            {QStringLiteral("wallet"), {}, tesseraCommands},
            {QStringLiteral("import"), password, tesseraCommands},
            {QStringLiteral("export"), QStringList{QStringLiteral("catima")} + password, tesseraCommands},
            {QStringLiteral("send"), {QStringLiteral("address"), QStringLiteral("port")}, tesseraCommands},
            {QStringLiteral("share"), {QStringLiteral("catima")}, tesseraCommands},
        };
    }();
    return table;
}

QStringList handedOverCommandNames()
{
    QStringList names;
    for (const CommandEntry &entry : commandTable()) {
        if (entry.program == CommandProgram::tesseraCommands)
            names.append(entry.name);
    }
    return names;
}

QList<Command> commandsFromTable(const QList<std::pair<QString, CommandRun>> &runs)
{
    QList<Command> commands;
    for (const auto &[name, run] : runs) {
        const auto entry = std::find_if(commandTable().cbegin(), commandTable().cend(),
                                        [&name](const CommandEntry &e) { return e.name == name; });
        if (entry == commandTable().cend())
            qFatal("The command %s is missing from the command table", qPrintable(name));
        commands.append({name, entry->options, run});
    }
    return commands;
}

} // namespace tessera
