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

QString trimmedString(const QJsonObject &object, const QString &key)
{
    return object.value(key).toString().trimmed();
}

struct Barcode
{
    QString message;
    BarcodeFormat format;
};

std::optional<Barcode> readBarcode(const QJsonValue &value)
{
    const QJsonObject object = value.toObject();
    const QJsonValue message = object.value(QStringLiteral("message"));
    const auto format = BarcodeFormats::fromRawValue(object.value(QStringLiteral("format")).toString());
    if (!format || !message.isString())
        return std::nullopt;
    return Barcode{message.toString(), *format};
}

} // namespace

std::optional<QString> colorHex(QStringView view)
{
    const QString text = view.trimmed().toString();
    if (text.startsWith(u'#'))
        return hexColor(text);
    return functionalColor(text);
}

std::variant<CardStyle, QString> card(const QMap<QString, QByteArray> &files)
{
    const auto found = files.constFind(QStringLiteral("pass.json"));
    if (found == files.cend())
        return QStringLiteral("lipsește pass.json");
    QByteArrayView json = *found;
    if (json.startsWith("\xEF\xBB\xBF"))
        json = json.sliced(3);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError)
        return QStringLiteral("pass.json nu este JSON valid: ") + error.errorString();
    if (!document.isObject())
        return QStringLiteral("pass.json nu este un obiect JSON");
    const QJsonObject pass = document.object();

    CardStyle card;
    const QString organization = trimmedString(pass, QStringLiteral("organizationName"));
    const QString logoText = trimmedString(pass, QStringLiteral("logoText"));
    card.title = !logoText.isEmpty() ? logoText
        : !organization.isEmpty()    ? organization
                                     : trimmedString(pass, QStringLiteral("description"));
    card.organizationName = organization;

    std::optional<Barcode> barcode;
    for (const QJsonValue entry : pass.value(QStringLiteral("barcodes")).toArray()) {
        barcode = readBarcode(entry);
        if (barcode)
            break;
    }
    if (!barcode)
        barcode = readBarcode(pass.value(QStringLiteral("barcode")));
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

    for (const char *name : {"logo@3x.png", "logo@2x.png", "logo.png"}) {
        const auto logo = files.constFind(QLatin1StringView(name));
        if (logo != files.cend()) {
            card.logoImageData = *logo;
            break;
        }
    }
    return card;
}

} // namespace PassToCard

} // namespace tessera
