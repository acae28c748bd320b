// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/importing/CardImport.h"

#include "model/CardStore.h"
#include "services/errors/FailureText.h"
#include "services/importing/CatimaShareLink.h"

#include <QFileInfo>

#include <algorithm>
#include <climits>

namespace tessera {

namespace CardImport {
// Reads the paths in order and stores a refusal as a result like any other, so one bad file does
// not end the run. After a stop the list is shorter than `paths`.
QList<FileResult> readFiles(const QStringList &paths, const QString &password, const ImportFile::Progress &progress)
{
    // Past this many files, a file is one step, so that the total fits in an int.
    const int steps = paths.size() > INT_MAX / fileSteps ? 1 : fileSteps;
    const int total = int(qMin<qsizetype>(paths.size() * steps, INT_MAX));
    QList<FileResult> results;
    for (const QString &path : paths) {
        // Each finished file has exactly one result, so the list's size gives the steps already
        // completed.
        const int before = int(results.size()) * steps;
        // Maps a file's own progress onto its share of the total: with 100 steps per file, the
        // third file at 1 of 4 reports 200 + 25 = 225. The product is formed in 64 bits to avoid
        // overflow, and an unknown size (`of` is 0) counts as no progress.
        const ImportFile::Progress within
            = [&](int done, int of) { return progress(before + (of > 0 ? int(qint64(done) * steps / of) : 0), total); };
        // A Catima share link stands for the card it carries.
        if (CatimaShareLink::isShareLink(path))
            results.append({path, CatimaShareLink::read(path)});
        else
            results.append({path, ImportFile::readFile(path, password, progress ? within : ImportFile::Progress())});
        // A stopped file keeps its refusal as the last result; the paths after it get none.
        const auto *refusal = std::get_if<ImportFile::Refusal>(&results.last().contents);
        if (refusal && refusal->stopped())
            break;
        // Reports the file as complete. If the answer is false, the result just added is still
        // kept.
        if (progress && !progress(before + steps, total))
            break;
    }
    return results;
}

QString refusalText(const ImportFile::Refusal &refusal)
{
    const QString text = importFailureMessage(refusal.failure, refusal.limits);
    if (refusal.bundledPass.isEmpty())
        return text;
    return QStringLiteral("„%1” din pachet: %2").arg(refusal.bundledPass, text);
}

QString failureLine(const QString &path, const ImportFile::Refusal &refusal, const QString &passwordHint)
{
    // A share link is shown whole, because fileName() would cut it down to what follows its last
    // slash.
    const QString name = CatimaShareLink::isShareLink(path) ? path : QFileInfo(path).fileName();
    QString line = QStringLiteral("„%1”: %2").arg(name, refusalText(refusal));
    // The refusal text has no final stop, so one is added before the hint.
    if (refusal.needsPassword && !passwordHint.isEmpty())
        line += QStringLiteral(". ") + passwordHint;
    return line;
}

QStringList failureLines(const Outcome &outcome, const QString &passwordHint)
{
    QStringList lines;
    for (const RefusedFile &file : outcome.refused)
        lines.append(failureLine(file.path, file.refusal, passwordHint));
    return lines;
}

// Counts what reading produced first, then adds the new cards in one store change. Refused files
// do not prevent the others from being imported.
Outcome apply(CardStore &store, const QList<FileResult> &files)
{
    Outcome outcome;
    for (const FileResult &file : files) {
        if (const auto *refusal = std::get_if<ImportFile::Refusal>(&file.contents)) {
            ++outcome.counts.failedFiles;
            outcome.refused.append({file.path, *refusal});
            continue;
        }
        outcome.counts += std::get<ImportFile::Contents>(file.contents).counts;
    }
    // The starting point for addNew, which resets the counts to it and clears the added ids, so
    // running it again would not count a duplicate twice.
    const ImportCounts fileCounts = outcome.counts;
    // Duplicates are told against the list as cards.json holds it under the store's lock, not
    // against a copy that another writer may have changed since.
    const auto addNew = [&](QList<CardStyle> &cards) {
        outcome.counts = fileCounts;
        outcome.added.clear();
        DuplicateCheck check(cards);
        for (const FileResult &file : files) {
            const auto *contents = std::get_if<ImportFile::Contents>(&file.contents);
            if (!contents)
                continue;
            for (const CardStyle &card : contents->cards) {
                if (!check.admit(card)) {
                    ++outcome.counts.duplicates;
                    continue;
                }
                cards.append(card);
                outcome.added.append(card.id);
            }
        }
        outcome.counts.imported = int(outcome.added.size());
    };
    const bool anyCards = std::any_of(files.cbegin(), files.cend(), [](const FileResult &file) {
        const auto *contents = std::get_if<ImportFile::Contents>(&file.contents);
        return contents && !contents->cards.isEmpty();
    });
    // Without cards the store is not touched at all, so files that were all refused cause no save.
    if (anyCards && !store.change(addNew)) {
        // Nothing was saved, so the outcome must not report added cards; the counts from reading
        // and of duplicates remain.
        outcome.saveError = store.saveError();
        outcome.added.clear();
        outcome.counts.imported = 0;
    }
    return outcome;
}

} // namespace CardImport

} // namespace tessera
