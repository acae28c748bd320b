#pragma once

class CommandContext;

/// The commands that reach the services: pass ID -o FILE, scan PHOTO [--apply ID], and
/// wallet add ID | wallet list | wallet check FILE.
namespace PassCommands {

void pass(CommandContext &context);
void scan(CommandContext &context);
void wallet(CommandContext &context);

} // namespace PassCommands
