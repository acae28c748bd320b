// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/CardStyle.h"

#include <QString>
#include <QStringList>
#include <QStringView>

namespace tessera {

/// How the card list's search field matches cards: without regard to case or diacritics.
namespace SearchText {

/// Returns `text` case-folded and stripped of diacritics (decomposed, combining marks dropped):
/// "Librăria" and "LIBRARIA" both give "libraria", "Șterge" gives "sterge".
[[nodiscard]] QString fold(QStringView text);

/// Returns the folded words of a query, split at white space; none for an empty or blank query.
[[nodiscard]] QStringList terms(QStringView query);

/// True when every one of `terms` (as terms() gives them) occurs in the card's title,
/// organisation or barcode value, each term anywhere in any of them; true for no terms.
[[nodiscard]] bool matches(const CardStyle &card, const QStringList &terms);

} // namespace SearchText

} // namespace tessera
