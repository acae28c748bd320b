// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/importing/PassToCard.h"

#include "model/Color.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace tessera {

namespace PassToCard {
namespace {

QString rgbHex(int red, int green, int blue)
{
    return Color{red / 255.0, green / 255.0, blue / 255.0, 1.0}.toHex();
}

std::optional<QString> functionalColor(const QString &text)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^rgba?\s*\(\s*(\d{1,3})\s*,\s*(\d{1,3})\s*,\s*(\d{1,3})\s*(?:,\s*([0-9.]+%?)\s*)?\)$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const bool hasAlpha = match.capturedLength(4) > 0;
    if (hasAlpha != text.startsWith(QStringLiteral("rgba"), Qt::CaseInsensitive))
        return std::nullopt;
    int parts[3];
    for (int i = 0; i < 3; ++i) {
        parts[i] = match.captured(i + 1).toInt();
        if (parts[i] > 255)
            return std::nullopt;
    }
    return rgbHex(parts[0], parts[1], parts[2]);
}

std::optional<QString> hexColor(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^#([0-9a-fA-F]{3}|[0-9a-fA-F]{6})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    QString digits = match.captured(1);
    if (digits.size() == 3)
        digits = QString(digits[0]) + digits[0] + digits[1] + digits[1] + digits[2] + digits[2];
    const uint value = digits.toUInt(nullptr, 16);
    return rgbHex(int((value >> 16) & 0xFF), int((value >> 8) & 0xFF), int(value & 0xFF));
}

/// Reads the pass's texts: a text with a lone surrogate, which UTF-8 cannot hold and a
/// barcode cannot encode, is read as missing and counted.
class Texts
{
public:
    explicit Texts(int &dropped)
        : m_dropped(dropped)
    {
    }

    std::optional<QString> valid(const QJsonValue &value) const
    {
        if (!value.isString())
            return std::nullopt;
        QString text = value.toString();
        if (!text.isValidUtf16()) {
            ++m_dropped;
            return std::nullopt;
        }
        return text;
    }

    QString trimmed(const QJsonObject &object, const QString &key) const
    {
        return valid(object.value(key)).value_or(QString()).trimmed();
    }

private:
    int &m_dropped;
};

struct Barcode
{
    QString message;
    BarcodeFormat format;
};

std::optional<Barcode> readBarcode(const QJsonValue &value, const Texts &texts)
{
    const QJsonObject object = value.toObject();
    const auto format = BarcodeFormats::fromRawValue(object.value(QStringLiteral("format")).toString());
    if (!format)
        return std::nullopt;
    const std::optional<QString> message = texts.valid(object.value(QStringLiteral("message")));
    if (!message)
        return std::nullopt;
    return Barcode{*message, *format};
}

/// Why pass.json is not JSON: empty, cut short, or a syntax error at a byte of the file.
Failure jsonProblem(QByteArrayView json, const QJsonParseError &error, int skipped)
{
    const bool atEnd = error.offset >= json.size();
    switch (error.error) {
    case QJsonParseError::UnterminatedObject:
    case QJsonParseError::UnterminatedArray:
    case QJsonParseError::UnterminatedString:
    case QJsonParseError::TerminationByNumber:
    case QJsonParseError::IllegalValue:
        if (json.trimmed().isEmpty())
            return {FailureReason::passJsonEmpty, {}};
        if (atEnd)
            return {FailureReason::passJsonTruncated, {}};
        break;
    default:
        break;
    }
    return {FailureReason::passJsonSyntax, QStringLiteral("%1 %2").arg(int(error.error)).arg(error.offset + skipped)};
}

} // namespace

std::optional<QString> colorHex(QStringView view)
{
    const QString text = view.trimmed().toString();
    if (text.startsWith(u'#'))
        return hexColor(text);
    return functionalColor(text);
}

const QStringList &logoNames()
{
    static const QStringList names{QStringLiteral("logo@3x.png"), QStringLiteral("logo@2x.png"),
                                   QStringLiteral("logo.png")};
    return names;
}

Result<Mapped> card(QByteArrayView json)
{
    const int byteOrderMark = json.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    json = json.sliced(byteOrderMark);
    QJsonParseError error;
    // Read in place: a pass.json may be megabytes.
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromRawData(json.data(), json.size()), &error);
    if (error.error != QJsonParseError::NoError)
        return jsonProblem(json, error, byteOrderMark);
    if (!document.isObject())
        return Failure{FailureReason::passJsonNotObject, {}};
    const QJsonObject pass = document.object();

    Mapped mapped;
    CardStyle &card = mapped.card;
    const Texts texts(mapped.counts.droppedTexts);
    const QString organization = texts.trimmed(pass, QStringLiteral("organizationName"));
    const QString logoText = texts.trimmed(pass, QStringLiteral("logoText"));
    card.title = !logoText.isEmpty() ? logoText
        : !organization.isEmpty()    ? organization
                                     : texts.trimmed(pass, QStringLiteral("description"));
    card.organizationName = organization;

    // The entries of "barcodes" and the older "barcode" usually carry one message: a bad one is
    // counted once.
    int badMessages = 0;
    const Texts messages(badMessages);
    std::optional<Barcode> barcode;
    for (const QJsonValue entry : pass.value(QStringLiteral("barcodes")).toArray()) {
        barcode = readBarcode(entry, messages);
        if (barcode)
            break;
    }
    if (!barcode)
        barcode = readBarcode(pass.value(QStringLiteral("barcode")), messages);
    mapped.counts.droppedTexts += qMin(badMessages, 1);
    card.barcodeValue = barcode ? barcode->message : QString();
    if (barcode)
        card.barcodeFormat = barcode->format;

    const auto color = [&](const char *key, const QString &fallback) {
        return colorHex(pass.value(QLatin1StringView(key)).toString()).value_or(fallback);
    };
    card.backgroundColorHex = color("backgroundColor", card.backgroundColorHex);
    card.backgroundColorHex2 = card.backgroundColorHex;
    card.useGradient = false;
    card.foregroundColorHex = color("foregroundColor", card.foregroundColorHex);
    card.labelColorHex = color("labelColor", card.labelColorHex);
    return mapped;
}

} // namespace PassToCard

} // namespace tessera
