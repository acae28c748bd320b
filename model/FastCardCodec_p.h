// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/CardStyle.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <functional>
#include <optional>
#include <span>

namespace tessera {

// Purpose-built reader and writer for the cards.json format. Both work straight on UTF-8 bytes and
// move the logo between Base64 text and bytes in the same pass that handles the JSON escapes, where
// QJsonDocument would first build a QString of every logo's text.
namespace FastCardCodec {

// Receives the JSON text piece by piece; returns false to stop the encoding.
using ChunkSink = std::function<bool(QByteArrayView chunk)>;

// Writes one card object (asArray false, exactly one card) or a JSON array of all of them to `sink`
// in pieces of a few hundred kilobytes, so that no copy of the whole text is ever held. Returns false
// when a card's createdAt is not a finite number (nothing is written then) or the sink stopped.
bool encode(std::span<const CardStyle> cards, bool asArray, const ChunkSink &sink);

// The same, collected into one byte array; nullopt when a createdAt is not finite.
std::optional<QByteArray> encode(std::span<const CardStyle> cards, bool asArray);

// Reads a cards.json array. Returns nullopt whenever the bytes hold anything it does not read with
// certainty (escapes of surrogates, unknown or duplicate keys, invalid values): the caller then asks
// the general reader, which decides. The logos are decoded once the whole list has been read.
std::optional<QList<CardStyle>> decodeList(QByteArrayView json);

} // namespace FastCardCodec

} // namespace tessera
