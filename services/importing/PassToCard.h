#pragma once

#include "model/CardStyle.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>
#include <variant>

namespace tessera {

/// Turns the files of a wallet pass into a card. Only card data is copied: neither the manifest nor
/// the signature is needed or checked.
namespace PassToCard {

/// Reads a pass colour: "rgb(r, g, b)", "rgba(r, g, b, a)" (the opacity is dropped), "#rrggbb" or
/// "#rgb", in either case and with or without spaces. Returns it as Color::toHex() writes it
/// ("#RRGGBB"), or nullopt for any other text or a component outside 0...255.
[[nodiscard]] std::optional<QString> colorHex(QStringView text);

/// Makes a new card (fresh id, created now) from `files`, the archive's files by name:
/// - title: logoText, else organizationName, else description, each trimmed and taken when not blank;
/// - organisation: organizationName trimmed;
/// - barcode: the first entry of "barcodes" in one of the four formats, else "barcode"; its message
///   exactly; no barcode gives an empty value and the new-card format;
/// - colours: backgroundColor, foregroundColor, labelColor, each the new-card default when missing
///   or unreadable; no gradient, the second background equal to the first;
/// - logo: the bytes of logo@3x.png, else logo@2x.png, else logo.png, unchanged.
/// A style key may be missing and pass.json may start with a UTF-8 byte order mark. Returns the
/// card, or a Romanian message when pass.json is missing or is not a JSON object.
[[nodiscard]] std::variant<CardStyle, QString> card(const QMap<QString, QByteArray> &files);

} // namespace PassToCard

} // namespace tessera
