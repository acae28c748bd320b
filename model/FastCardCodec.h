#pragma once

#include "CardStyle.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <optional>
#include <span>

// Purpose-built reader and writer for the cards.json format. Both work straight on UTF-8 bytes and
// move the logo between Base64 text and bytes in the same pass that handles the JSON escapes, which
// makes a save or load of a list with large logos several times faster than QJsonDocument.
namespace FastCardCodec {

// Writes one card object (asArray false, exactly one card) or a JSON array of all of them.
// Returns nullopt when a card's createdAt is not a finite number.
std::optional<QByteArray> encode(std::span<const CardStyle> cards, bool asArray);

// Reads a cards.json array. Returns nullopt whenever the bytes hold anything it does not read with
// certainty (escapes other than the simple ones, unknown or duplicate keys, invalid values): the
// caller then asks the general reader, which decides.
std::optional<QList<CardStyle>> decodeList(QByteArrayView json);

} // namespace FastCardCodec
