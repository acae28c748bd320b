// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/UnsavedChanges_p.h"

#include <QHash>
#include <QSet>

namespace tessera {

QList<CardStyle> withUnsavedChanges(const QList<CardStyle> &base, const QList<CardStyle> &ours,
                                    const QList<CardStyle> &theirs)
{
    QHash<QUuid, const CardStyle *> inBase;
    for (const CardStyle &card : base)
        inBase.insert(card.id, &card);
    QHash<QUuid, const CardStyle *> inOurs;
    for (const CardStyle &card : ours)
        inOurs.insert(card.id, &card);
    QSet<QUuid> inTheirs;
    for (const CardStyle &card : theirs)
        inTheirs.insert(card.id);

    const auto oursChanged = [&](const CardStyle &card) {
        const CardStyle *before = inBase.value(card.id);
        return !before || *before != card;
    };
    // Cards that only ours has, each after the card that it follows in ours (a null id: first).
    QHash<QUuid, QList<const CardStyle *>> following;
    QUuid previous;
    for (const CardStyle &card : ours) {
        if (!inTheirs.contains(card.id)) {
            if (oursChanged(card))
                following[previous].append(&card);
            continue; // deleted there and not changed here: it stays deleted
        }
        previous = card.id;
    }

    QList<CardStyle> result;
    result.reserve(theirs.size() + ours.size());
    const auto appendFollowing = [&](const QUuid &id) {
        for (const CardStyle *card : following.value(id))
            result.append(*card);
    };
    appendFollowing(QUuid());
    for (const CardStyle &card : theirs) {
        const CardStyle *before = inBase.value(card.id);
        const CardStyle *mine = inOurs.value(card.id);
        if (before && !mine) {
            if (*before == card)
                continue; // deleted here, unchanged there
            result.append(card); // changed there: that change is not lost to a deletion
        } else if (mine && oursChanged(*mine)) {
            result.append(*mine);
        } else {
            result.append(card);
        }
        appendFollowing(card.id);
    }
    return result;
}

} // namespace tessera
