// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "cli/Command.h"

#include <QList>

namespace tessera {

class CommandContext;

/// `tessera share ID [--catima]`: the card's Catima share link, which Catima on a phone reads from a
/// QR code with no network in between.
namespace ShareCommand {

/// The command as an entry of the command line.
[[nodiscard]] QList<Command> commands();

/// Prints the card's link (CatimaShareLink::link) on stdout and, when stdout is a terminal, its QR
/// code beneath. --catima, the only kind of share, may be left out. Throws CliError: exitFailed for
/// a card without a barcode value (Catima takes no card without one) or an unknown id.
void share(CommandContext &context);

} // namespace ShareCommand

} // namespace tessera
