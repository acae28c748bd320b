// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/wallet/PassDescription.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace tessera {

namespace PassDescription {
namespace {

const QStringList styleKeys{QStringLiteral("boardingPass"), QStringLiteral("coupon"), QStringLiteral("eventTicket"),
                            QStringLiteral("generic"), QStringLiteral("storeCard")};

Failure malformed(const QString &what)
{
    return {FailureReason::malformedPassJson, what};
}

Failure badKey(const QString &key, const QString &what)
{
    return malformed(u'"' + key + QStringLiteral("\" ") + what);
}

/// Reads a required string member into `target`; an empty one is refused when `nonEmpty`.
/// `path` names the member in a refusal (default: `key`).
std::optional<Failure> readString(const QJsonObject &object, const QString &key, bool nonEmpty, QString &target,
                                  const QString &path = {})
{
    const QString shown = path.isEmpty() ? key : path;
    const QJsonValue value = object.value(key);
    if (value.isUndefined())
        return badKey(shown, QStringLiteral("lipsește"));
    if (!value.isString())
        return badKey(shown, QStringLiteral("nu este un text"));
    if (nonEmpty && value.toString().isEmpty())
        return badKey(shown, QStringLiteral("este gol"));
    target = value.toString();
    return std::nullopt;
}

std::optional<Failure> readBarcode(const QJsonValue &value, const QString &key, std::optional<PassBarcode> &target)
{
    if (!value.isObject())
        return badKey(key, QStringLiteral("nu este un obiect"));
    const QJsonObject object = value.toObject();
    PassBarcode barcode;
    for (const auto &[member, field] :
         {std::pair{QStringLiteral("message"), &barcode.message}, std::pair{QStringLiteral("format"), &barcode.format},
          std::pair{QStringLiteral("messageEncoding"), &barcode.messageEncoding}}) {
        if (auto refused = readString(object, member, member != QStringLiteral("message"), *field, key + u'.' + member))
            return refused;
    }
    const QJsonValue altText = object.value(QStringLiteral("altText"));
    if (!altText.isUndefined() && !altText.isString())
        return badKey(key + QStringLiteral(".altText"), QStringLiteral("nu este un text"));
    barcode.altText = altText.toString();
    target = barcode;
    return std::nullopt;
}

std::optional<Failure> readFields(const QJsonObject &style, const QString &styleKey, QList<PassField> &target)
{
    const QJsonValue fields = style.value(QStringLiteral("backFields"));
    if (fields.isUndefined())
        return std::nullopt;
    const QString key = styleKey + QStringLiteral(".backFields");
    if (!fields.isArray())
        return badKey(key, QStringLiteral("nu este o listă"));
    for (const QJsonValue &item : fields.toArray()) {
        const QJsonObject field = item.toObject();
        const QJsonValue value = field.value(QStringLiteral("value"));
        if (!item.isObject() || !field.value(QStringLiteral("key")).isString()
            || !(value.isString() || value.isDouble() || value.isBool()))
            return badKey(key, QStringLiteral("are un câmp fără \"key\" text sau fără \"value\""));
        const QJsonValue label = field.value(QStringLiteral("label"));
        if (!label.isUndefined() && !label.isString())
            return badKey(key, QStringLiteral("are un câmp al cărui \"label\" nu este un text"));
        target.append({field.value(QStringLiteral("key")).toString(), label.toString(),
                       value.isString() ? value.toString() : value.toVariant().toString()});
    }
    return std::nullopt;
}

} // namespace

std::optional<Failure> read(const QByteArray &passJson, LoadedPass &pass)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(passJson, &error);
    if (error.error != QJsonParseError::NoError)
        return malformed(error.errorString());
    if (!document.isObject())
        return malformed(QStringLiteral("nu este un obiect JSON"));
    const QJsonObject object = document.object();

    const QJsonValue version = object.value(QStringLiteral("formatVersion"));
    if (!version.isDouble() || version.toDouble() != 1.0)
        return badKey(QStringLiteral("formatVersion"), QStringLiteral("nu este numărul 1"));
    const std::pair<QString, QString *> required[] = {
        {QStringLiteral("passTypeIdentifier"), &pass.passTypeIdentifier},
        {QStringLiteral("serialNumber"), &pass.serialNumber},
        {QStringLiteral("teamIdentifier"), &pass.teamIdentifier},
    };
    for (const auto &[key, target] : required) {
        if (auto refused = readString(object, key, true, *target))
            return refused;
    }
    if (auto refused = readString(object, QStringLiteral("organizationName"), false, pass.organizationName))
        return refused;
    if (auto refused = readString(object, QStringLiteral("description"), false, pass.description))
        return refused;

    QStringList styles;
    for (const QString &key : styleKeys) {
        if (object.contains(key))
            styles.append(key);
    }
    if (styles.size() != 1)
        return malformed(styles.isEmpty()
                             ? QStringLiteral("nu are niciun stil de pass")
                             : QStringLiteral("are mai multe stiluri: ") + styles.join(QStringLiteral(", ")));
    pass.style = styles.first();
    const QJsonValue style = object.value(pass.style);
    if (!style.isObject())
        return badKey(pass.style, QStringLiteral("nu este un obiect"));
    if (auto refused = readFields(style.toObject(), pass.style, pass.backFields))
        return refused;

    const QJsonValue barcodes = object.value(QStringLiteral("barcodes"));
    if (!barcodes.isUndefined()) {
        if (!barcodes.isArray())
            return badKey(QStringLiteral("barcodes"), QStringLiteral("nu este o listă"));
        const QJsonArray list = barcodes.toArray();
        for (qsizetype i = 0; i < list.size(); ++i) {
            std::optional<PassBarcode> barcode;
            if (auto refused = readBarcode(list.at(i), QStringLiteral("barcodes[%1]").arg(i), barcode))
                return refused;
            if (i == 0)
                pass.barcode = barcode;
        }
    }
    const QJsonValue legacy = object.value(QStringLiteral("barcode"));
    if (!legacy.isUndefined()) {
        std::optional<PassBarcode> barcode;
        if (auto refused = readBarcode(legacy, QStringLiteral("barcode"), barcode))
            return refused;
        if (!pass.barcode)
            pass.barcode = barcode;
    }
    pass.passJson = object;
    return std::nullopt;
}

} // namespace PassDescription

} // namespace tessera
