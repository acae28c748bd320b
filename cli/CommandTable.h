// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "cli/Command.h"

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <utility>

namespace tessera {

class CommandContext;

/// Which program runs a command.
enum class CommandProgram {
    tessera, ///< `tessera` itself, on Qt Core alone
    tesseraCommands, ///< `tessera-commands`, which also loads Qt Gui, Qt Network and libzip
};

/// One way of calling a command, as its help shows it.
struct CommandForm
{
    QString usage; ///< what follows `tessera`, e.g. "list [--json]"
    QString summary; ///< what it does, in Romanian; a '\n' breaks it where the help text wraps
};

/// One command of the command line: its name, the options it takes besides --data-dir, the
/// program that runs it and the ways of calling it.
struct CommandEntry
{
    QString name;
    QStringList options;
    CommandProgram program;
    QList<CommandForm> forms;
};

/// Every command of the command line, in the order of the help text. `tessera` hands over to
/// `tessera-commands` exactly the commands this table gives to it, and each program's command list
/// is made from it, so the two cannot drift apart.
[[nodiscard]] const QList<CommandEntry> &commandTable();

/// Returns the table's entry named `name`, or nullptr when there is none.
[[nodiscard]] const CommandEntry *findCommand(QStringView name);

/// Every option the command line knows, with the value name and description its help shows.
[[nodiscard]] QList<QCommandLineOption> commandLineOptions();

/// The names of the commands that `tessera` hands over to `tessera-commands`.
[[nodiscard]] QStringList handedOverCommandNames();

using CommandRun = std::function<void(CommandContext &)>;

/// Returns the commands named in `runs`, each with its options from the table. A name the table
/// lacks is a programming error and stops the program.
[[nodiscard]] QList<Command> commandsFromTable(const QList<std::pair<QString, CommandRun>> &runs);

} // namespace tessera
