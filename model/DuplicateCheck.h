// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/CardStyle.h"

#include <QList>
#include <QSet>
#include <QString>

namespace tessera {

/// Tells cards that name the same card of the same place: a card is a duplicate of another when
/// their titles and organisations are equal once trimmed, without regard to case or diacritics,
/// and their barcode values and formats are exactly equal. Three stores that number their cards
/// alike therefore stay three cards, and a card without a barcode is a duplicate of its twin.
class DuplicateCheck
{
public:
    /// Starts with the cards of `cards` as seen.
    explicit DuplicateCheck(const QList<CardStyle> &cards);

    /// True when a card like `card` was seen.
    [[nodiscard]] bool seen(const CardStyle &card) const;

    /// Returns false when a card like `card` was seen, else remembers it and returns true.
    [[nodiscard]] bool admit(const CardStyle &card);

private:
    [[nodiscard]] static QString keyOf(const CardStyle &card);

    QSet<QString> m_seen;
};

} // namespace tessera
