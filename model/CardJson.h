// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/CardStyle.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>

#include <functional>
#include <optional>

namespace tessera {

/// The JSON form of cards: one object per card with the twelve field names as keys, written compactly
/// with every "/" escaped as "\/", the id in upper case and the logo as Base64 (left out when absent).
/// A card marked as brought in from a conflict copy has one more key after them, "conflictCopyOf"
/// (the copy's file name); a card without the mark has exactly the twelve.
namespace CardJson {

/// Returns the compact JSON object of one card, or nullopt when `createdAt` is not a finite number.
[[nodiscard]] std::optional<QByteArray> encode(const CardStyle &card);

/// Returns the compact JSON array of `cards` ("[]" when empty), or nullopt when a card cannot be
/// encoded.
[[nodiscard]] std::optional<QByteArray> encodeList(const QList<CardStyle> &cards);

/// Writes the compact JSON array of `cards` to `sink` in pieces, never holding the whole text; the
/// sink returns false to stop. Returns false when a card cannot be encoded (nothing is written) or the
/// sink stopped.
bool writeList(const QList<CardStyle> &cards, const std::function<bool(QByteArrayView piece)> &sink);

/// Returns true when every card can be encoded (its createdAt is a finite number).
[[nodiscard]] bool canEncode(const QList<CardStyle> &cards);

/// Returns the card held by a JSON object, or nullopt when any required key is missing, null, of the
/// wrong type or invalid. Keys other than the twelve are ignored, except "conflictCopyOf" when it is
/// a string.
[[nodiscard]] std::optional<CardStyle> fromJsonValue(const QJsonValue &value);

/// Returns the JSON object of a card as Qt's JSON classes hold it.
[[nodiscard]] QJsonObject toJsonObject(const CardStyle &card);

/// Returns the card in the bytes of one JSON object, or nullopt when they do not hold one.
[[nodiscard]] std::optional<CardStyle> decode(QByteArrayView json);

/// Returns the cards of a JSON array of card objects, in array order, or nullopt when the bytes are
/// not JSON, the top level is not an array, or any single card fails to decode. The common form is
/// read by a purpose-built reader; anything else, and every failure, by decodeListGeneral().
[[nodiscard]] std::optional<QList<CardStyle>> decodeList(QByteArrayView json);

/// The general reader and writer built on QJsonDocument. decodeList() falls back on the reader for
/// whatever its own reader does not take; the writer is the reference that tests and benchmarks
/// hold encodeList() to.
[[nodiscard]] std::optional<QList<CardStyle>> decodeListGeneral(QByteArrayView json);
[[nodiscard]] std::optional<QByteArray> encodeListGeneral(const QList<CardStyle> &cards);

} // namespace CardJson

} // namespace tessera
