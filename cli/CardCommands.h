// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace tessera {

class CommandContext;

/// The card commands: list [--json], show ID, add [fields], edit ID fields, delete ID.
namespace CardCommands {

void list(CommandContext &context);
void show(CommandContext &context);
void add(CommandContext &context);
void edit(CommandContext &context);
void remove(CommandContext &context);

} // namespace CardCommands

} // namespace tessera
