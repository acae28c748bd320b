// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/RomanianCount.h"

namespace tessera {

// Puts the number, "de" where it is due, and the noun together.
QString romanianCount(int count, const QString &one, const QString &many)
{
    if (count == 1)
        return QStringLiteral("1 ") + one;
    const int lastTwo = count % 100;
    // 101 leaves 1 and goes without "de"; 120 leaves 20 and takes it.
    const bool withDe = count >= 20 && (lastTwo == 0 || lastTwo >= 20);
    return QString::number(count) + (withDe ? QStringLiteral(" de ") : QStringLiteral(" ")) + many;
}

} // namespace tessera
