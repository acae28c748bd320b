// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/CardStyle.h"
#include "model/Failure.h"
#include "services/importing/ImportCounts.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>

namespace tessera {

/// Turns the files of a wallet pass into a card. Only card data is copied: neither the manifest nor
/// the signature is needed or checked.
namespace PassToCard {

/// Reads a pass colour: "rgb(r, g, b)", "rgba(r, g, b, a)" (the opacity is dropped), "#rrggbb" or
/// "#rgb", in either case and with or without spaces. Returns it as Color::toHex() writes it
/// ("#RRGGBB"), or nullopt for any other text or a component outside 0...255.
[[nodiscard]] std::optional<QString> colorHex(QStringView text);

/// A card made from pass.json, and what it could not keep.
struct Mapped
{
    CardStyle card;
    ImportCounts counts; ///< droppedTexts only
};

/// Makes a new card (fresh id, created now, no logo) from the bytes of pass.json:
/// - title: logoText, else organizationName, else description, each trimmed and taken when not blank;
/// - organisation: organizationName trimmed;
/// - barcode: the first entry of "barcodes" in one of the four formats, else "barcode"; its message
///   exactly; no barcode gives an empty value and the new-card format;
/// - colours: backgroundColor, foregroundColor, labelColor, each the new-card default when missing
///   or unreadable; no gradient, the second background equal to the first.
/// A text holding a lone UTF-16 surrogate (a JSON escape of D800...DFFF without its pair), which
/// no file or barcode can carry, is dropped as if the key were missing (the next fallback is taken)
/// and counted in `droppedTexts`, a barcode's once. A style key may be missing and pass.json may
/// start with a UTF-8 byte order mark. Returns the card; fails with passJsonEmpty, passJsonTruncated,
/// passJsonSyntax (detail: QJsonParseError's code and the byte offset in the file, joined by a
/// space) or passJsonNotObject.
[[nodiscard]] Result<Mapped> card(QByteArrayView passJson);

/// The names of a pass's logo, best first: logo@3x.png, logo@2x.png, logo.png (at the top of the
/// archive; localised copies are not read).
[[nodiscard]] const QStringList &logoNames();

} // namespace PassToCard

} // namespace tessera
