// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace tessera {

/// Keeps the bytes of a file that is about to be given up (an unreadable cards.json) under a name of
/// their own beside it.
namespace KeptCopy {

struct Result
{
    int error = 0; ///< 0, or the errno that stopped the copy
    QString path; ///< the kept copy; empty when nothing is kept (the file is gone) or on error
};

/// Keeps `filePath` as "<filePath>.unreadable-<UTC yyyyMMdd'T'HHmmss>" (with "-2", "-3"... when that
/// name is taken): a hard link, or a copy where links are not possible, and the folder is synced. No
/// existing name is ever replaced. A kept copy made earlier of the same file (a link to it, or the
/// same bytes) is returned instead of making another, so repeated starts on the same file keep it once.
[[nodiscard]] Result keep(const QString &filePath);

} // namespace KeptCopy

} // namespace tessera
