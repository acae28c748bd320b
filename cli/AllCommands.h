// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "cli/Command.h"

#include <QList>

namespace tessera {

/// Every command of the command table with its run: what `tessera-commands` runs.
[[nodiscard]] QList<Command> allCommands();

} // namespace tessera
