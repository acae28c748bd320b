// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "cli/Command.h"

#include <QList>

namespace tessera {

class CommandContext;

/// import FILE... and export --catima FILE.zip, each with --password-file F (the first line of F) or
/// --password P (with a warning: other users can read it in the process list).
namespace ImportCommands {

/// The two commands as entries of the command line.
[[nodiscard]] QList<Command> commands();

/// Imports every file by its content; prints the id of each new card on stdout, one line per file
/// that could not be read and the summary on stderr. A folder, a FIFO or a device is refused
/// without being opened. When no password was given, an archive needs one and standard input is a
/// terminal, asks for it there without echo and reads those archives again. Throws CliError
/// (exitFailed) after that when a file failed or the store could not be saved.
void importFiles(CommandContext &context);

/// Writes every card as a Catima export, atomically, where OutputTarget allows; prints the summary
/// on stderr. Throws CliError: exitUsage for an empty password, exitFailed when the target is
/// refused or cannot be written.
void exportCards(CommandContext &context);

} // namespace ImportCommands

} // namespace tessera
