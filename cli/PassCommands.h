// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "cli/Command.h"

#include <QList>

namespace tessera {

class CommandContext;

/// The commands that reach the services: pass ID -o FILE, scan PHOTO [--apply ID], and
/// wallet add ID | wallet list | wallet check FILE.
namespace PassCommands {

/// The three commands below as entries of the command line, to run beside the card commands.
[[nodiscard]] QList<Command> commands();

void pass(CommandContext &context);
void scan(CommandContext &context);
void wallet(CommandContext &context);

} // namespace PassCommands

} // namespace tessera
