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

/// The largest conflict copy that is read; a larger one is named and left alone, never read.
[[nodiscard]] qint64 maxCopyBytes();

/// True when `fileName` names a conflict copy of cards.json: it starts with "cards", ends with
/// ".json", and has "conflict" between them, in any case and language that keeps the word.
[[nodiscard]] bool isConflictCopy(const QString &fileName);

/// The paths of the conflict copies in `directory`, by name, whatever they are (symbolic links,
/// FIFOs… included, for the caller to refuse); none when it has none or does not exist.
[[nodiscard]] QStringList find(const QString &directory);

/// What merge() added to the list.
struct MergeCount
{
    int added = 0; ///< cards whose id only the copy has
    int versions = 0; ///< other versions of cards of the list, kept beside them under new ids
};

/// Joins the cards of the conflict copy named `copyName` to `cards`, so that no version of a card is
/// lost:
/// - a card equal in every field to one of the list (its conflict copy mark aside) is there already;
/// - a card whose id is only in the copy is appended;
/// - a card whose id is in `cards` with any other difference (a colour, a logo, the gradient) leaves
///   that card as it is, and is appended beside it under a new id.
/// Every card appended carries `copyName` as its conflict copy mark, until the person keeps or
/// deletes it.
MergeCount merge(QList<CardStyle> &cards, const QList<CardStyle> &copy, const QString &copyName);

/// Moves the copy at `path` into the merged folder of `directory`, under its own name or, when that
/// is taken, with " (2)", " (3)", … before ".json". Never replaces a file. Returns 0 or an errno.
[[nodiscard]] int moveAside(const QString &directory, const QString &path);

/// What one pass over the conflict copies did.
struct Report
{
    struct Merged
    {
        QString fileName;
        MergeCount count;
    };
    QList<Merged> merged; ///< copies whose cards were joined to the list, then moved aside
    QStringList unreadable; ///< file names of copies that could not be read; left where they are
    QStringList notMoved; ///< file names of merged copies that could not be moved aside
    QStringList links; ///< file names of copies that are symbolic links: never followed, left alone
    QStringList notRegular; ///< file names of copies that are FIFOs, folders, devices…: never opened
    QStringList tooLarge; ///< file names of copies over maxCopyBytes(): never read, left alone

    [[nodiscard]] bool isEmpty() const
    {
        return merged.isEmpty() && unreadable.isEmpty() && links.isEmpty() && notRegular.isEmpty()
            && tooLarge.isEmpty();
    }
    /// One Romanian line, for example "Din copiile de conflict ale sincronizării: 2 carduri noi și 1
    /// versiune diferită a unui card din „cards.sync-conflict-….json” (…); „cards (conflicted
    /// copy).json” nu a putut fi citită și a rămas pe loc."; empty when the report is.
    [[nodiscard]] QString summary() const;
};

} // namespace ConflictCopies

} // namespace tessera
