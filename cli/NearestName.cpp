// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/NearestName_p.h"

#include <QList>

#include <algorithm>
#include <cstdlib>

namespace tessera {

namespace {

// The optimal string alignment distance: insertions, deletions, substitutions and swaps of two
// neighbouring characters, the slips of a typing hand.
qsizetype editDistance(QStringView a, QStringView b)
{
    const qsizetype width = b.size() + 1;
    QList<qsizetype> d((a.size() + 1) * width);
    const auto at = [&d, width](qsizetype i, qsizetype j) -> qsizetype & { return d[i * width + j]; };
    for (qsizetype i = 0; i <= a.size(); ++i)
        at(i, 0) = i;
    for (qsizetype j = 0; j <= b.size(); ++j)
        at(0, j) = j;
    for (qsizetype i = 1; i <= a.size(); ++i) {
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const qsizetype cost = a[i - 1] == b[j - 1] ? 0 : 1;
            at(i, j) = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                at(i, j) = std::min(at(i, j), at(i - 2, j - 2) + 1);
        }
    }
    return at(a.size(), b.size());
}

} // namespace

std::optional<QString> nearestName(const QString &typed, const QStringList &names, int maxDistance)
{
    const QString folded = typed.toCaseFolded();
    std::optional<QString> nearest;
    qsizetype best = maxDistance + 1;
    for (const QString &name : names) {
        // Lengths further apart than that are further apart than that in edits too.
        if (std::abs(folded.size() - name.size()) > maxDistance)
            continue;
        const qsizetype distance = editDistance(folded, name.toCaseFolded());
        if (distance < best) {
            best = distance;
            nearest = name;
        }
    }
    return nearest;
}

} // namespace tessera
