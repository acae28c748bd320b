// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pass/PassJson.h"

#include "pass/UiColorString_p.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace tessera {

namespace {

// Builds the pass.json text from a card and the pass identifiers. makePassJSON checks the
// identifiers, then assembles one object with the help of small functions for the colours, the
// barcode and the store card fields, and serialises it. The barcode value goes in twice: as the
// barcode's message and as text in a back field.
QString colorText(const QString &hex)
{
    return pass::uiColorString(Color::fromHex(hex));
}

QJsonObject barcode(const CardStyle &card)
{
    // The encoding is worked out from the same value as the message, so the two cannot disagree.
    return QJsonObject{
        {QStringLiteral("format"), BarcodeFormats::rawValue(card.barcodeFormat)},
        {QStringLiteral("message"), card.barcodeValue},
        {QStringLiteral("messageEncoding"), pass::barcodeMessageEncoding(card.barcodeValue)},
    };
}

QJsonObject storeCard(const CardStyle &card)
{
    const QJsonObject codeField{
        {QStringLiteral("key"), QStringLiteral("code")},
        {QStringLiteral("label"), QStringLiteral("Cod")},
        {QStringLiteral("value"), card.barcodeValue},
    };
    return QJsonObject{
        {QStringLiteral("headerFields"), QJsonArray{}},        {QStringLiteral("primaryFields"), QJsonArray{}},
        {QStringLiteral("secondaryFields"), QJsonArray{}},     {QStringLiteral("auxiliaryFields"), QJsonArray{}},
        {QStringLiteral("backFields"), QJsonArray{codeField}},
    };
}

} // namespace

QString pass::barcodeMessageEncoding(QStringView value)
{
    // Tests UTF-16 code units: "é" (U+00E9) stays within 0xFF, while "ș" (U+0219) and both halves
    // of a surrogate pair exceed it. An empty value passes and gives iso-8859-1.
    const bool latin1 = std::all_of(value.begin(), value.end(), [](QChar c) { return c.unicode() <= 0xFF; });
    return latin1 ? QStringLiteral("iso-8859-1") : QStringLiteral("utf-8");
}

QByteArray pass::makePassJSON(const CardStyle &card, const PassSettings &settings)
{
    // Throws before anything is built, so a malformed identifier yields no JSON at all.
    checkPassSettings(settings);
    const QString organization = card.organizationName.isEmpty() ? card.title : card.organizationName;
    // QJsonObject sorts its members by key, so the output does not follow the order written here.
    const QJsonObject pass{
        {QStringLiteral("formatVersion"), 1},
        {QStringLiteral("passTypeIdentifier"), settings.passTypeIdentifier},
        {QStringLiteral("teamIdentifier"), settings.teamIdentifier},
        {QStringLiteral("serialNumber"), card.idText()},
        {QStringLiteral("organizationName"), organization},
        {QStringLiteral("description"), card.title},
        {QStringLiteral("backgroundColor"), colorText(card.backgroundColorHex)},
        {QStringLiteral("foregroundColor"), colorText(card.foregroundColorHex)},
        {QStringLiteral("labelColor"), colorText(card.labelColorHex)},
        {QStringLiteral("barcodes"), QJsonArray{barcode(card)}},
        {QStringLiteral("storeCard"), storeCard(card)},
    };
    return QJsonDocument(pass).toJson(QJsonDocument::Indented);
}

} // namespace tessera
