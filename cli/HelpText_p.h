// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "cli/CommandTable.h"

#include <QString>

namespace tessera {

/// The command line's help texts, made from the command table and the options' descriptions.
namespace HelpText {

/// Returns the help of `tessera --help`: every command and the options they share.
[[nodiscard]] QString general();

/// Returns the help of one command: its usage, what it does and every option it takes.
[[nodiscard]] QString command(const CommandEntry &entry);

/// Returns the answer to `tessera --version`: "tessera" and the project's version, one line.
[[nodiscard]] QString version();

} // namespace HelpText

} // namespace tessera
