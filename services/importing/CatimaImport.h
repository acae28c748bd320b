#pragma once

#include "model/CardStyle.h"
#include "services/importing/ImportCounts.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <variant>

namespace tessera {

/// Reads the catima.csv of a Catima export (format version 2) as cards.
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

/// Maps `csv` (the bytes of catima.csv) to new cards, one per card row in file order:
/// title = store, barcode value = barcodeid or else cardid, the four wallet symbologies kept and
/// every other one made Code 128 (counted), background from headercolor, black or white text by
/// contrast, no gradient, logo from `icon`. Notes, balances, dates, stars, archive flags and
/// groups are counted, not kept. Returns a Romanian message when the text is not CSV, the version
/// is not 2, or the card header lacks "_id", "store" or "cardid".
[[nodiscard]] std::variant<Cards, QString> read(QByteArrayView csv, const IconSource &icon = {});

} // namespace CatimaImport

} // namespace tessera
