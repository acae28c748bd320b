// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/importing/ImportCounts.h"

#include <QStringList>

namespace tessera {

ImportCounts &ImportCounts::operator+=(const ImportCounts &other)
{
    imported += other.imported;
    duplicates += other.duplicates;
    failedFiles += other.failedFiles;
    notes += other.notes;
    balances += other.balances;
    dates += other.dates;
    stars += other.stars;
    archived += other.archived;
    groups += other.groups;
    pictures += other.pictures;
    convertedFormats += other.convertedFormats;
    droppedLogos += other.droppedLogos;
    droppedTexts += other.droppedTexts;
    return *this;
}

QString ImportCounts::summary() const
{
    QString text = imported == 1 ? QStringLiteral("1 card importat")
                                 : romanianCount(imported, {}, QStringLiteral("carduri importate"));
    if (duplicates > 0)
        text += QStringLiteral(", ")
            + (duplicates == 1 ? QStringLiteral("1 duplicat sărit")
                               : romanianCount(duplicates, {}, QStringLiteral("duplicate sărite")));
    if (failedFiles > 0)
        text += QStringLiteral(", ")
            + (failedFiles == 1 ? QStringLiteral("1 fișier nu a putut fi citit")
                                : romanianCount(failedFiles, {}, QStringLiteral("fișiere nu au putut fi citite")));
    text += u'.';

    QStringList lost;
    const auto add = [&](int count, const char *one, const char *many) {
        if (count > 0)
            lost.append(romanianCount(count, QString::fromUtf8(one), QString::fromUtf8(many)));
    };
    add(notes, "notă", "note");
    add(balances, "sold", "solduri");
    add(dates, "dată de valabilitate", "date de valabilitate");
    add(stars, "stea", "stele");
    add(archived, "marcaj de arhivare", "marcaje de arhivare");
    add(groups, "grup", "grupuri");
    add(pictures, "fotografie de card", "fotografii de card");
    if (!lost.isEmpty())
        text += QStringLiteral(" Nu au fost păstrate: ") + lost.join(QStringLiteral(", ")) + u'.';
    if (convertedFormats == 1)
        text += QStringLiteral(" 1 cod de bare de alt tip a fost păstrat ca Code 128.");
    else if (convertedFormats > 1)
        text += u' ' + romanianCount(convertedFormats, {}, QStringLiteral("coduri de bare de alt tip"))
            + QStringLiteral(" au fost păstrate ca Code 128.");
    if (droppedLogos == 1)
        text += QStringLiteral(" 1 logo nu a fost păstrat (nu este o poză sau este prea mare).");
    else if (droppedLogos > 1)
        text += u' ' + romanianCount(droppedLogos, {}, QStringLiteral("logouri nu au fost păstrate"))
            + QStringLiteral(" (nu sunt poze sau sunt prea mari).");
    if (droppedTexts == 1)
        text += QStringLiteral(" 1 text nu a fost păstrat (are caractere nevalide).");
    else if (droppedTexts > 1)
        text += u' ' + romanianCount(droppedTexts, {}, QStringLiteral("texte nu au fost păstrate"))
            + QStringLiteral(" (au caractere nevalide).");
    return text;
}

} // namespace tessera
