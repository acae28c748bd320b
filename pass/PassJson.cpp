#include "PassJson.h"

#include "UiColorString.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

QString colorText(const QString &hex)
{
    return PassBuilder::uiColorString(Color::fromHex(hex));
}

QJsonObject barcode(const CardStyle &card)
{
    return QJsonObject{
        {QStringLiteral("format"), BarcodeFormats::rawValue(card.barcodeFormat)},
        {QStringLiteral("message"), card.barcodeValue},
        {QStringLiteral("messageEncoding"), PassBuilder::barcodeMessageEncoding(card.barcodeValue)},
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
        {QStringLiteral("headerFields"), QJsonArray{}},
        {QStringLiteral("primaryFields"), QJsonArray{}},
        {QStringLiteral("secondaryFields"), QJsonArray{}},
        {QStringLiteral("auxiliaryFields"), QJsonArray{}},
        {QStringLiteral("backFields"), QJsonArray{codeField}},
    };
}

} // namespace

QString PassBuilder::barcodeMessageEncoding(QStringView value)
{
    const bool latin1 = std::all_of(value.begin(), value.end(),
                                    [](QChar c) { return c.unicode() <= 0xFF; });
    return latin1 ? QStringLiteral("iso-8859-1") : QStringLiteral("utf-8");
}

QByteArray PassBuilder::makePassJSON(const CardStyle &card, const PassSettings &settings)
{
    checkPassSettings(settings);
    const QString organization = card.organizationName.isEmpty() ? card.title : card.organizationName;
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
