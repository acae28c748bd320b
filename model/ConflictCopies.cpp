// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/ConflictCopies.h"

#include "model/DuplicateCheck.h"
#include "model/RomanianCount.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>

namespace tessera {

namespace ConflictCopies {
namespace {

QString quoted(const QString &name)
{
    return QStringLiteral("„%1”").arg(name);
}

} // namespace

QString mergedFolderName()
{
    return QStringLiteral("conflicts-merged");
}

bool isConflictCopy(const QString &fileName)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^cards[ ._(-].*conflict.*\.json$)"),
                                            QRegularExpression::CaseInsensitiveOption);
    return fileName.compare(QStringLiteral("cards.json"), Qt::CaseInsensitive) != 0
        && pattern.match(fileName).hasMatch();
}

QStringList find(const QString &directory)
{
    QStringList found;
    const QDir folder(directory);
    const QStringList names = folder.entryList({QStringLiteral("cards*")}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        if (isConflictCopy(name))
            found.append(folder.filePath(name));
    }
    return found;
}

int merge(QList<CardStyle> &cards, const QList<CardStyle> &copy)
{
    QHash<QUuid, qsizetype> positions;
    for (qsizetype i = 0; i < cards.size(); ++i)
        positions.insert(cards.at(i).id, i);
    DuplicateCheck duplicates(cards);
    int added = 0;
    for (const CardStyle &card : copy) {
        const auto found = positions.constFind(card.id);
        if (found == positions.cend()) {
            positions.insert(card.id, cards.size());
            cards.append(card);
            (void)duplicates.admit(card);
            ++added;
            continue;
        }
        if (cards.at(*found) == card || !duplicates.admit(card))
            continue;
        // Both devices changed this card: the list keeps its own version, and the other one comes
        // in beside it as a card of its own, so that the person can choose.
        CardStyle other = card;
        other.id = QUuid::createUuid();
        positions.insert(other.id, cards.size());
        cards.append(other);
        ++added;
    }
    return added;
}

int moveAside(const QString &directory, const QString &path)
{
    const QDir folder(QDir(directory).filePath(mergedFolderName()));
    if (!folder.mkpath(QStringLiteral(".")))
        return EACCES;
    const QFileInfo info(path);
    QString target = folder.filePath(info.fileName());
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = folder.filePath(QStringLiteral("%1 (%2).%3").arg(info.completeBaseName()).arg(n).arg(info.suffix()));
    if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(target).constData()) != 0)
        return errno;
    return 0;
}

QString Report::summary() const
{
    if (isEmpty())
        return {};
    QStringList parts;
    for (const Merged &copy : merged)
        parts.append(QStringLiteral("%1 din %2")
                         .arg(romanianCount(copy.added, QStringLiteral("card"), QStringLiteral("carduri")),
                              quoted(copy.fileName)));
    QString line = QStringLiteral("Din copiile de conflict ale sincronizării: ");
    line += parts.isEmpty() ? QStringLiteral("niciun card") : parts.join(QStringLiteral(", "));
    if (!merged.isEmpty())
        line += QStringLiteral(" (copiile sunt mutate în %1)").arg(mergedFolderName());
    for (const QString &name : unreadable)
        line += QStringLiteral("; %1 nu a putut fi citită și a rămas pe loc").arg(quoted(name));
    for (const QString &name : notMoved)
        line += QStringLiteral("; %1 nu a putut fi mutată").arg(quoted(name));
    return line + u'.';
}

} // namespace ConflictCopies

} // namespace tessera
