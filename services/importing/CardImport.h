// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/DuplicateCheck.h"
#include "services/importing/ImportFile.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

namespace tessera {

class CardStore;

/// Adds the cards read from files to the store, without duplicates.
namespace CardImport {

/// A file the import refused.
struct RefusedFile
{
    QString path;
    ImportFile::Refusal refusal;
};

/// One file read for import.
struct FileResult
{
    QString path;
    std::variant<ImportFile::Contents, ImportFile::Refusal> contents;
};

/// What an import did.
struct Outcome
{
    QList<QUuid> added; ///< ids of the new cards, in the order added
    ImportCounts counts;
    QList<RefusedFile> refused; ///< the refused files, in the order read (failureLine() words them)
    QString saveError; ///< the store's message when the new list could not be saved
};

/// Reads every file of `paths` with ImportFile::readFile; a Catima share link among them is read
/// as the card it carries (CatimaShareLink::read). Safe on any thread. `progress`, when given, is
/// told of the whole run, fileSteps a file (the file's own steps scaled into them, and the end of
/// each file), with the same `total` each time and a `done` that never goes back; when it returns
/// false, reading stops and the list holds the files read so far, the last one refused with
/// importStopped when it was stopped midway.
[[nodiscard]] QList<FileResult> readFiles(const QStringList &paths, const QString &password = {},
                                          const ImportFile::Progress &progress = {});

/// The steps of one file in readFiles()'s progress.
inline constexpr int fileSteps = 1000;

/// Returns the Romanian words for why a file was refused, without its name: importFailureMessage()
/// of its failure, after "„entry” din pachet: " for a pass of a bundle.
[[nodiscard]] QString refusalText(const ImportFile::Refusal &refusal);

/// Returns the line for a refused file: "„name”: reason". When the file needs a password,
/// `passwordHint` is added.
[[nodiscard]] QString failureLine(const QString &path, const ImportFile::Refusal &refusal,
                                  const QString &passwordHint = {});

/// Returns failureLine() of each file `outcome` refused, in order.
[[nodiscard]] QStringList failureLines(const Outcome &outcome, const QString &passwordHint = {});

/// Appends to `store`, in one save, the cards of every file that was read, except duplicates
/// (DuplicateCheck) of the cards that cards.json holds at that moment and of cards added before
/// them; counts the rest. Each refused file is listed in `refused` and adds nothing else. When the
/// save fails, `added` is empty and `saveError` says why.
[[nodiscard]] Outcome apply(CardStore &store, const QList<FileResult> &files);

} // namespace CardImport

} // namespace tessera
