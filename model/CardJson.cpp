// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/CardJson.h"

#include "model/Base64_p.h"
#include "model/FastCardCodec_p.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>

namespace tessera {

namespace CardJson {
namespace {

// Turns cards into JSON and back along two routes. Writing, and the first try at reading a list,
// go to FastCardCodec; QJsonDocument reads single cards and the lists which that first try turns
// down. Both QJsonDocument readers pass each object through fromJsonValue(), where one bad
// required field fails the card, and one failed card fails its list. The functions share no state,
// and failure is reported as nullopt or false.
std::optional<QString> requiredString(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    // A missing key gives an undefined value, so it fails here just as null or a number does; an
    // empty string passes.
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

} // namespace

// Does not check `createdAt`: QJsonDocument would write NaN or an infinity as null, so
// encodeListGeneral() tests it before calling. The order of the inserts does not matter, because
// QJsonObject keeps its keys sorted.
QJsonObject toJsonObject(const CardStyle &card)
{
    QJsonObject object;
    object.insert(QLatin1StringView("id"), card.idText());
    object.insert(QLatin1StringView("title"), card.title);
    object.insert(QLatin1StringView("organizationName"), card.organizationName);
    object.insert(QLatin1StringView("barcodeValue"), card.barcodeValue);
    object.insert(QLatin1StringView("barcodeFormat"), BarcodeFormats::rawValue(card.barcodeFormat));
    object.insert(QLatin1StringView("backgroundColorHex"), card.backgroundColorHex);
    object.insert(QLatin1StringView("backgroundColorHex2"), card.backgroundColorHex2);
    object.insert(QLatin1StringView("useGradient"), card.useGradient);
    object.insert(QLatin1StringView("foregroundColorHex"), card.foregroundColorHex);
    object.insert(QLatin1StringView("labelColorHex"), card.labelColorHex);
    // Tests presence, not size: a logo that is set but empty is written as an empty string, and
    // only an absent one leaves the key out.
    if (card.logoImageData)
        object.insert(QLatin1StringView("logoImageData"), QString::fromLatin1(card.logoImageData->toBase64()));
    object.insert(QLatin1StringView("createdAt"), card.createdAt);
    if (!card.conflictCopyOf.isEmpty())
        object.insert(QLatin1StringView("conflictCopyOf"), card.conflictCopyOf);
    return object;
}

std::optional<CardStyle> fromJsonValue(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    CardStyle card;

    const auto idText = requiredString(object, QLatin1StringView("id"));
    if (!idText)
        return std::nullopt;
    // Being a string is not enough: an id that does not parse fails the card.
    const auto id = parseCanonicalUuid(*idText);
    if (!id)
        return std::nullopt;
    card.id = *id;

    const auto title = requiredString(object, QLatin1StringView("title"));
    const auto organization = requiredString(object, QLatin1StringView("organizationName"));
    const auto barcodeValue = requiredString(object, QLatin1StringView("barcodeValue"));
    const auto formatText = requiredString(object, QLatin1StringView("barcodeFormat"));
    const auto background = requiredString(object, QLatin1StringView("backgroundColorHex"));
    const auto background2 = requiredString(object, QLatin1StringView("backgroundColorHex2"));
    const QJsonValue gradient = object.value(QLatin1StringView("useGradient"));
    const auto foreground = requiredString(object, QLatin1StringView("foregroundColorHex"));
    const auto label = requiredString(object, QLatin1StringView("labelColorHex"));
    const QJsonValue logo = object.value(QLatin1StringView("logoImageData"));
    const QJsonValue createdAt = object.value(QLatin1StringView("createdAt"));
    // The type tests are strict, with no conversion: 1 or "true" for `useGradient` fails, while 5
    // and 5.5 both pass for `createdAt`. Colours are only required to be strings; their content is
    // not checked here.
    if (!title || !organization || !barcodeValue || !formatText || !background || !background2 || !gradient.isBool()
        || !foreground || !label || !createdAt.isDouble())
        return std::nullopt;
    // An unknown format fails the card instead of falling back to a default, which a later save
    // would write over the original value.
    const auto format = BarcodeFormats::fromRawValue(*formatText);
    if (!format)
        return std::nullopt;

    card.title = *title;
    card.organizationName = *organization;
    card.barcodeValue = *barcodeValue;
    card.barcodeFormat = *format;
    card.backgroundColorHex = *background;
    card.backgroundColorHex2 = *background2;
    card.useGradient = gradient.toBool();
    card.foregroundColorHex = *foreground;
    card.labelColorHex = *label;
    card.createdAt = createdAt.toDouble();
    // An extra key that older writers never set; any other type is ignored like an unknown key.
    if (const QJsonValue mark = object.value(QLatin1StringView("conflictCopyOf")); mark.isString())
        card.conflictCopyOf = mark.toString();
    if (logo.isString()) {
        // toLatin1() turns a character outside Latin-1 into "?", which is not in the Base64
        // alphabet, so decodeStrict() refuses it.
        const QByteArray base64 = logo.toString().toLatin1();
        if (logo.toString().size() != base64.size())
            return std::nullopt;
        // The escape flag stays off because the JSON parser has already turned "\/" into "/".
        card.logoImageData = Base64::decodeStrict(base64);
        if (!card.logoImageData)
            return std::nullopt;
    } else if (!logo.isUndefined() && !logo.isNull()) {
        // A number, a bool, an array or an object fails the card; null and a missing key both mean
        // no logo.
        return std::nullopt;
    }
    return card;
}

std::optional<QByteArray> encode(const CardStyle &card)
{
    // Views the one card as a span of length 1, without copying it; false asks for the bare
    // object, where encodeList() passes true for the array.
    return FastCardCodec::encode({&card, 1}, false);
}

std::optional<QByteArray> encodeList(const QList<CardStyle> &cards)
{
    return FastCardCodec::encode(cards, true);
}

bool writeList(const QList<CardStyle> &cards, const std::function<bool(QByteArrayView piece)> &sink)
{
    // False can mean a card that cannot be encoded or a sink that stopped. A caller that must tell
    // them apart calls canEncode() first and records the sink's own error, as
    // CardStore::saveLocked() does.
    return FastCardCodec::encode(cards, true, sink);
}

bool canEncode(const QList<CardStyle> &cards)
{
    // JSON has no form for NaN or the infinities. An empty list passes.
    return std::all_of(cards.begin(), cards.end(), [](const CardStyle &card) { return std::isfinite(card.createdAt); });
}

std::optional<CardStyle> decode(QByteArrayView json)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json.toByteArray(), &error);
    // Valid JSON of another shape, such as "[]", parses without error and is refused by the second
    // test.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return fromJsonValue(document.object());
}

std::optional<QList<CardStyle>> decodeList(QByteArrayView json)
{
    // The fast reader accepts only what it can read with certainty; everything else (and every
    // failure) is decided by the general reader, so both always agree.
    if (auto cards = FastCardCodec::decodeList(json))
        return cards;
    return decodeListGeneral(json);
}

std::optional<QList<CardStyle>> decodeListGeneral(QByteArrayView json)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json.toByteArray(), &error);
    // Empty input is a parse error and gives nullopt, while "[]" gives an empty list; CardStore
    // relies on the difference to tell an unreadable file from one without cards.
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    const QJsonArray array = document.array();
    QList<CardStyle> cards;
    cards.reserve(array.size());
    for (const QJsonValue &element : array) {
        auto card = fromJsonValue(element);
        // Skipping the bad card instead would hide it from the caller, and the next save would
        // drop it from the file.
        if (!card)
            return std::nullopt;
        cards.append(std::move(*card));
    }
    return cards;
}

std::optional<QByteArray> encodeListGeneral(const QList<CardStyle> &cards)
{
    QJsonArray array;
    for (const CardStyle &card : cards) {
        // Without this test the date would be written as null, which fromJsonValue() refuses,
        // making the whole list unreadable.
        if (!std::isfinite(card.createdAt))
            return std::nullopt;
        array.append(toJsonObject(card));
    }
    // QJsonDocument leaves "/" bare, so the escape is added to the finished text: a/b becomes
    // a\/b. A backslash before a slash is already doubled by then, so the result \\\/ still reads
    // back as \/.
    QByteArray json = QJsonDocument(array).toJson(QJsonDocument::Compact);
    // "/" occurs only inside strings in JSON text, so escaping every one is safe.
    json.replace("/", "\\/");
    return json;
}

} // namespace CardJson

} // namespace tessera
