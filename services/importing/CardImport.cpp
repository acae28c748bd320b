#include "services/importing/CardImport.h"

#include "model/CardStore.h"

#include <QFileInfo>

namespace tessera {

namespace CardImport {
namespace {

QString barcodeKey(const CardStyle &card)
{
    return BarcodeFormats::rawValue(card.barcodeFormat) + u'\n' + card.barcodeValue;
}

} // namespace

DuplicateCheck::DuplicateCheck(const QList<CardStyle> &cards)
{
    for (const CardStyle &card : cards) {
        if (!card.barcodeValue.isEmpty())
            m_seen.insert(barcodeKey(card));
    }
}

bool DuplicateCheck::admit(const CardStyle &card)
{
    if (card.barcodeValue.isEmpty())
        return true;
    const QString key = barcodeKey(card);
    if (m_seen.contains(key))
        return false;
    m_seen.insert(key);
    return true;
}

QList<FileResult> readFiles(const QStringList &paths, const QString &password)
{
    QList<FileResult> results;
    for (const QString &path : paths)
        results.append({path, ImportFile::readFile(path, password)});
    return results;
}

QString failureLine(const QString &path, const ImportFile::Failure &failure, const QString &passwordHint)
{
    QString line = QStringLiteral("„%1”: %2").arg(QFileInfo(path).fileName(), failure.reason);
    if (failure.needsPassword && !passwordHint.isEmpty())
        line += u' ' + passwordHint;
    return line;
}

Outcome apply(CardStore &store, const QList<FileResult> &files, const QString &passwordHint)
{
    Outcome outcome;
    DuplicateCheck check(store.cards());
    QList<CardStyle> added;
    for (const FileResult &file : files) {
        if (const auto *failure = std::get_if<ImportFile::Failure>(&file.contents)) {
            ++outcome.counts.failedFiles;
            outcome.failures.append(failureLine(file.path, *failure, passwordHint));
            continue;
        }
        const auto &contents = std::get<ImportFile::Contents>(file.contents);
        outcome.counts += contents.counts;
        for (const CardStyle &card : contents.cards) {
            if (!check.admit(card)) {
                ++outcome.counts.duplicates;
                continue;
            }
            added.append(card);
            outcome.added.append(card.id);
        }
    }
    outcome.counts.imported = int(added.size());
    if (!added.isEmpty() && !store.append(added))
        outcome.saveError = store.saveError();
    return outcome;
}

} // namespace CardImport

} // namespace tessera
