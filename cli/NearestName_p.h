// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tessera {

/// Returns the name among `names` nearest to `typed`, ignoring case, when it is at most
/// `maxDistance` edits away (an edit: a character added, removed or replaced, or two neighbours
/// swapped). Of names equally near, the first one. For a "did you mean" hint after a typing slip.
[[nodiscard]] std::optional<QString> nearestName(const QString &typed, const QStringList &names, int maxDistance = 2);

} // namespace tessera
