// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringView>

namespace tessera {

/// Returns the number of terminal columns `text` takes: 2 for each wide East Asian character and
/// emoji, 0 for combining marks, zero-width and format characters, 1 for every other character.
/// Locale-independent: the same under a UTF-8 locale and under the C locale.
[[nodiscard]] int displayWidth(QStringView text);

/// Returns `text` when it takes at most `maxWidth` columns (displayWidth()), else its longest
/// beginning that fits with "…" after it. A character is never split from its combining marks.
[[nodiscard]] QString shortened(const QString &text, int maxWidth);

} // namespace tessera
