// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace tessera {

/// Returns `count` followed by the Romanian noun in the right form: `one` for 1, `many` otherwise,
/// with "de" before it where Romanian needs it (20 and above, except when the last two digits are
/// 01...19). For example 1 card, 2 carduri, 20 de carduri, 101 carduri.
[[nodiscard]] QString romanianCount(int count, const QString &one, const QString &many);

} // namespace tessera
