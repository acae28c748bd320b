// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/CardStyle.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tessera {

/// The copies of cards.json that file-syncing tools leave when two devices changed it at once, and
/// how their cards join the list. Syncthing writes "cards.sync-conflict-<date>-<time>-<device>.json";
/// Nextcloud and Dropbox "cards (conflicted copy …).json" (Dropbox with a person's name, and in the
/// person's language); ownCloud "cards_conflict-<date>-<time>.json"; Seafile "cards (SFConflict …).json".
namespace ConflictCopies {

/// The folder, inside the data folder, that merged copies are moved into.
[[nodiscard]] QString mergedFolderName();

/// True when `fileName` names a conflict copy of cards.json: it starts with "cards", ends with
/// ".json", and has "conflict" between them, in any case and language that keeps the word.
[[nodiscard]] bool isConflictCopy(const QString &fileName);

/// The paths of the conflict copies in `directory`, by name; none when it has none or does not exist.
[[nodiscard]] QStringList find(const QString &directory);

/// Joins the cards of a conflict copy to `cards`, so that no card of either is lost:
/// - a card whose id is only in the copy is appended;
/// - a card equal to the one with its id in `cards` is already there;
/// - a card whose id is in `cards` with other content leaves that card as it is, and is appended
///   under a new id, unless it is a duplicate (DuplicateCheck) of a card of the list.
/// Returns the number of cards appended.
int merge(QList<CardStyle> &cards, const QList<CardStyle> &copy);

/// Moves the copy at `path` into the merged folder of `directory`, under its own name or, when that
/// is taken, with " (2)", " (3)", … before ".json". Never replaces a file. Returns 0 or an errno.
[[nodiscard]] int moveAside(const QString &directory, const QString &path);

/// What one pass over the conflict copies did.
struct Report
{
    struct Merged
    {
        QString fileName;
        int added = 0;
    };
    QList<Merged> merged; ///< copies whose cards were joined to the list, then moved aside
    QStringList unreadable; ///< file names of copies that could not be read; left where they are
    QStringList notMoved; ///< file names of merged copies that could not be moved aside

    [[nodiscard]] bool isEmpty() const { return merged.isEmpty() && unreadable.isEmpty(); }
    /// One Romanian line, for example "Din copiile de conflict ale sincronizării: 2 carduri din
    /// „cards.sync-conflict-….json”; „cards (conflicted copy).json” nu a putut fi citită."; empty
    /// when the report is.
    [[nodiscard]] QString summary() const;
};

} // namespace ConflictCopies

} // namespace tessera
