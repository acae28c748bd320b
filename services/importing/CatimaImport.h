// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/CardStyle.h"
#include "model/Failure.h"
#include "services/importing/ImportCounts.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace tessera {

/// Reads the catima.csv of a Catima export (format versions 1 and 2) as cards.
namespace CatimaImport {

/// The cards of one export and what they could not keep (`counts.imported` stays 0).
struct Cards
{
    QList<CardStyle> cards;
    ImportCounts counts;
};

/// Returns the icon bytes for a card's "_id", or nullopt when the export has none.
using IconSource = std::function<std::optional<QByteArray>(const QString &id)>;

/// Returns the background as "#RRGGBB" from an Android colour (signed 32-bit ARGB in decimal): its
/// low 24 bits. Returns nullopt for an empty or unreadable text.
[[nodiscard]] std::optional<QString> headerColorHex(QStringView text);

/// Returns "#000000" when the relative luminance (WCAG 2) of `backgroundHex` is above 0.179, else
/// "#FFFFFF".
[[nodiscard]] QString contrastingTextHex(const QString &backgroundHex);

/// Returns the format version of `csv` as Catima reads it: the number when the text begins with one
/// to five digits followed by white space, else 1 (version 1 files begin with their header).
[[nodiscard]] int formatVersion(QByteArrayView csv);

/// Returns true when `bytes` begin as a catima.csv does: with a line holding only a number (the
/// version), or with a header line that has an "_id" column. For telling a bare catima.csv from
/// other files; read() decides whether it is a good one.
[[nodiscard]] bool looksLikeCsv(QByteArrayView bytes);

/// Maps `csv` (the bytes of catima.csv) to new cards, one per card row in file order:
/// title = store, barcode value = barcodeid or else cardid, the four wallet symbologies kept and
/// every other one, or none (a number Catima shows as text), made Code 128 and counted, background
/// from headercolor, black or white text by contrast, no gradient, logo from `icon`. Notes,
/// balances, dates, stars, archive flags and groups are counted, not kept. Version 2 is the
/// version line, then tables separated by empty lines (groups, cards, links); version 1 is the card
/// table alone. Any column may be missing but "_id", "store" and "cardid". Fails with Csv::parse()'s
/// reasons when the text is not CSV, catimaVersionUnknown (detail: the version) when it is neither
/// 1 nor 2, catimaVersionMissing, cardTableMissing, or cardColumnMissing (detail: the column) when
/// the header lacks "_id", "store" or "cardid".
[[nodiscard]] Result<Cards> read(QByteArrayView csv, const IconSource &icon = {});

} // namespace CatimaImport

} // namespace tessera
