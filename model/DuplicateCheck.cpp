// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/DuplicateCheck.h"

#include "model/FoldedText.h"

namespace tessera {

DuplicateCheck::DuplicateCheck(const QList<CardStyle> &cards)
{
    for (const CardStyle &card : cards)
        m_seen.insert(keyOf(card));
}

QString DuplicateCheck::keyOf(const CardStyle &card)
{
    // Each part is preceded by its length, so that no text can run into the next part.
    QString key;
    for (const QString &part : {foldedText(card.title.trimmed()), foldedText(card.organizationName.trimmed()),
                                BarcodeFormats::rawValue(card.barcodeFormat), card.barcodeValue}) {
        key += QString::number(part.size()) + u':' + part;
    }
    return key;
}

bool DuplicateCheck::seen(const CardStyle &card) const
{
    return m_seen.contains(keyOf(card));
}

bool DuplicateCheck::admit(const CardStyle &card)
{
    const QString key = keyOf(card);
    if (m_seen.contains(key))
        return false;
    m_seen.insert(key);
    return true;
}

} // namespace tessera
