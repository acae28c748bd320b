#pragma once

#include "cli/Command.h"

#include <QList>

namespace tessera {

class CommandContext;

/// import FILE... [--password P] and export --catima FILE.zip [--password P].
namespace ImportCommands {

/// The two commands as entries of the command line.
[[nodiscard]] QList<Command> commands();

/// Imports every file by its content; prints the id of each new card on stdout, one line per file
/// that could not be read and the summary on stderr. Throws CliError (exitFailed) after that when a
/// file failed or the store could not be saved.
void importFiles(CommandContext &context);

/// Writes every card as a Catima export, atomically; prints the summary on stderr.
void exportCards(CommandContext &context);

} // namespace ImportCommands

} // namespace tessera
