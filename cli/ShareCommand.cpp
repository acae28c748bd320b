// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/ShareCommand.h"

#include "cli/CliError_p.h"
#include "cli/CommandContext_p.h"
#include "cli/CommandLine.h"
#include "cli/CommandTable.h"
#include "cli/LinkOnTerminal_p.h"
#include "services/importing/CatimaShareLink.h"

namespace tessera {

namespace ShareCommand {

QList<Command> commands()
{
    return commandsFromTable({{QStringLiteral("share"), share}});
}

void share(CommandContext &context)
{
    // Catima's link is the only kind of share: --catima is accepted and may be left out.
    context.expectArguments(1, QStringLiteral("tessera share ID [--catima]"));
    const CardStyle card = context.storedCard(context.arguments().at(0));
    const std::optional<QString> link = CatimaShareLink::link(card);
    if (!link)
        throw CliError{exitFailed, CatimaShareLink::noLinkReason()};
    printLinkWithQrCode(context.out(), *link);
}

} // namespace ShareCommand

} // namespace tessera
