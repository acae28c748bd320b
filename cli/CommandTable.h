// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "cli/Command.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

namespace tessera {

class CommandContext;

/// Which program runs a command.
enum class CommandProgram {
    tessera, ///< `tessera` itself, on Qt Core alone
    tesseraCommands, ///< `tessera-commands`, which also loads Qt Gui, Qt Network and libzip
};

/// One command of the command line: its name, the options it takes besides --data-dir, and the
/// program that runs it.
struct CommandEntry
{
    QString name;
    QStringList options;
    CommandProgram program;
};

/// Every command of the command line, in the order of the help text. `tessera` hands over to
/// `tessera-commands` exactly the commands this table gives to it, and each program's command list
/// is made from it, so the two cannot drift apart.
[[nodiscard]] const QList<CommandEntry> &commandTable();

/// The names of the commands that `tessera` hands over to `tessera-commands`.
[[nodiscard]] QStringList handedOverCommandNames();

using CommandRun = std::function<void(CommandContext &)>;

/// Returns the commands named in `runs`, each with its options from the table. A name the table
/// lacks is a programming error and stops the program.
[[nodiscard]] QList<Command> commandsFromTable(const QList<std::pair<QString, CommandRun>> &runs);

} // namespace tessera
