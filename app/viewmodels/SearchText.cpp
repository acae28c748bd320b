// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/viewmodels/SearchText.h"

#include "model/FoldedText.h"

#include <QRegularExpression>

namespace tessera {

namespace SearchText {

// Folds both the card's texts and the query with the same function, so a plain substring search
// ignores case and diacritics; matches() relies on terms() having folded its words.
QString fold(QStringView text)
{
    return foldedText(text);
}

QStringList terms(QStringView query)
{
    return fold(query).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

bool matches(const CardStyle &card, const QStringList &terms)
{
    if (terms.isEmpty())
        return true;
    // Terms hold no white space, so the line break between the fields keeps one term from matching
    // across two of them.
    const QString haystack = fold(card.title) + u'\n' + fold(card.organizationName) + u'\n' + fold(card.barcodeValue);
    for (const QString &term : terms) {
        if (!haystack.contains(term))
            return false;
    }
    return true;
}

} // namespace SearchText

} // namespace tessera
