// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/ConflictCopies.h"

#include "model/PrintableName.h"
#include "model/RomanianCount.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace tessera {

namespace ConflictCopies {
namespace {

// A name read from disk, with whatever would act on a terminal escaped.
QString quoted(const QString &name)
{
    return QStringLiteral("„%1”").arg(printableName(name));
}

} // namespace

QString mergedFolderName()
{
    return QStringLiteral("conflicts-merged");
}

qint64 maxCopyBytes()
{
    // Far above any real list (200 cards with large logos are about 40 MB).
    return qint64(256) * 1024 * 1024;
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
    // QDir::System adds FIFOs, sockets, devices and dangling links, which are named, never read.
    const QStringList names = folder.entryList({QStringLiteral("cards*")}, QDir::Files | QDir::System, QDir::Name);
    for (const QString &name : names) {
        if (isConflictCopy(name))
            found.append(folder.filePath(name));
    }
    return found;
}

MergeCount merge(QList<CardStyle> &cards, const QList<CardStyle> &copy, const QString &copyName)
{
    // What a card holds, apart from its id and its mark: two cards with the same content are one
    // version, whatever their ids.
    const auto contentOf = [](CardStyle card) {
        card.id = QUuid();
        card.conflictCopyOf.clear();
        return card;
    };
    QHash<QUuid, qsizetype> positions;
    QSet<CardStyle> contents;
    for (qsizetype i = 0; i < cards.size(); ++i) {
        positions.insert(cards.at(i).id, i);
        contents.insert(contentOf(cards.at(i)));
    }
    MergeCount count;
    for (const CardStyle &card : copy) {
        const CardStyle content = contentOf(card);
        if (contents.contains(content))
            continue;
        CardStyle kept = card;
        kept.conflictCopyOf = copyName;
        if (positions.contains(card.id)) {
            // Both devices changed this card: the list keeps its own version, and the other one
            // comes in beside it as a card of its own, so that the person can choose.
            kept.id = QUuid::createUuid();
            ++count.versions;
        } else {
            ++count.added;
        }
        positions.insert(kept.id, cards.size());
        contents.insert(content);
        cards.append(kept);
    }
    return count;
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
    for (const Merged &copy : merged) {
        QStringList kept;
        if (copy.count.added > 0)
            kept.append(romanianCount(copy.count.added, QStringLiteral("card nou"), QStringLiteral("carduri noi")));
        if (copy.count.versions > 0)
            kept.append(romanianCount(copy.count.versions, QStringLiteral("versiune diferită a unui card"),
                                      QStringLiteral("versiuni diferite ale unor carduri")));
        parts.append(QStringLiteral("%1 din %2")
                         .arg(kept.isEmpty() ? QStringLiteral("niciun card nou") : kept.join(QStringLiteral(" și ")),
                              quoted(copy.fileName)));
    }
    QString line = QStringLiteral("Din copiile de conflict ale sincronizării: ");
    line += parts.isEmpty() ? QStringLiteral("niciun card") : parts.join(QStringLiteral(", "));
    if (!merged.isEmpty())
        line += QStringLiteral(" (copiile sunt mutate în %1)").arg(mergedFolderName());
    if (std::any_of(merged.cbegin(), merged.cend(),
                    [](const Merged &copy) { return copy.count.added + copy.count.versions > 0; }))
        line += QStringLiteral("; cardurile aduse sunt marcate „Din copia de conflict” până sunt păstrate sau șterse");
    for (const QString &name : unreadable)
        line += QStringLiteral("; %1 nu a putut fi citită și a rămas pe loc").arg(quoted(name));
    for (const QString &name : notMoved)
        line += QStringLiteral("; %1 nu a putut fi mutată").arg(quoted(name));
    for (const QString &name : links)
        line += QStringLiteral("; %1 este o legătură simbolică și nu este unită").arg(quoted(name));
    for (const QString &name : notRegular)
        line += QStringLiteral("; %1 nu este un fișier obișnuit și a rămas pe loc").arg(quoted(name));
    for (const QString &name : tooLarge)
        line += QStringLiteral("; %1 depășește %2 MiB și a rămas pe loc, necitită")
                    .arg(quoted(name))
                    .arg(maxCopyBytes() / (1024 * 1024));
    return line + u'.';
}

} // namespace ConflictCopies

} // namespace tessera
