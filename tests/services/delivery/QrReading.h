// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tessera {

/// Rows of modules, true for dark.
using ModuleRows = std::vector<std::vector<bool>>;

/// Reads lines of half blocks ("▀", "▄", "█", " ") back into rows of modules, two rows per line.
/// Returns nothing when a line holds another character or the lines differ in length.
[[nodiscard]] std::optional<ModuleRows> readHalfBlocks(const QStringList &lines);

/// Returns the text ZXing's reader finds in `rows` drawn black on white, or an empty text.
[[nodiscard]] QString decodeQr(const ModuleRows &rows);

} // namespace tessera
