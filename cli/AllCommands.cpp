// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/AllCommands.h"

#include "cli/CommandLine.h"
#include "cli/ImportCommands.h"
#include "cli/PassCommands.h"
#include "cli/SendCommand.h"
#include "cli/ShareCommand.h"

namespace tessera {

// Joins the card, pass, import, send and share command lists into one, in that order; each call
// builds a new list.
QList<Command> allCommands()
{
    return cardCommands() + PassCommands::commands() + ImportCommands::commands() + SendCommand::commands()
        + ShareCommand::commands();
}

} // namespace tessera
