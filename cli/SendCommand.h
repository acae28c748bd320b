// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "cli/Command.h"

#include <QList>

namespace tessera {

class CommandContext;

/// `tessera send ID [--address A] [--port N]`: the card's pass on a one-time link of the local
/// network (PassLink), for a phone to download.
namespace SendCommand {

/// The command as an entry of the command line.
[[nodiscard]] QList<Command> commands();

/// Builds the pass as `pass` does, opens the link and prints it on stdout (with its QR code when
/// stdout is a terminal), says on stderr that the pass crosses the network unencrypted, whether it
/// carries the development signature and each completed download, and waits until the link closes.
/// Returns when the pass was downloaded; throws CliError (exitFailed) when the link closed unused,
/// and for a failed build or a link that cannot be opened; exitUsage for a bad address or port.
void send(CommandContext &context);

} // namespace SendCommand

} // namespace tessera
