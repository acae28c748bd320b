#include "Base64.h"
#include "FastCardCodec.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

namespace FastCardCodec {
namespace {

constexpr char hexDigits[] = "0123456789abcdef";

// Worst case of one UTF-8 byte in JSON text: a control character as \u00XX.
constexpr qsizetype maxEscapeGrowth = 6;

char *writeRaw(char *out, const char *text)
{
    const size_t length = std::strlen(text);
    std::memcpy(out, text, length);
    return out + length;
}

char *writeJsonString(char *out, const QByteArray &utf8)
{
    *out++ = '"';
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': *out++ = '\\'; *out++ = '"'; break;
        case '\\': *out++ = '\\'; *out++ = '\\'; break;
        case '/': *out++ = '\\'; *out++ = '/'; break;
        case '\b': *out++ = '\\'; *out++ = 'b'; break;
        case '\f': *out++ = '\\'; *out++ = 'f'; break;
        case '\n': *out++ = '\\'; *out++ = 'n'; break;
        case '\r': *out++ = '\\'; *out++ = 'r'; break;
        case '\t': *out++ = '\\'; *out++ = 't'; break;
        default:
            if (c < 0x20) {
                out = writeRaw(out, "\\u00");
                *out++ = hexDigits[c >> 4];
                *out++ = hexDigits[c & 15];
            } else {
                *out++ = ch;
            }
        }
    }
    *out++ = '"';
    return out;
}

struct Utf8Texts
{
    QByteArray title, organizationName, barcodeValue, background, background2, foreground, label;

    explicit Utf8Texts(const CardStyle &card)
        : title(card.title.toUtf8())
        , organizationName(card.organizationName.toUtf8())
        , barcodeValue(card.barcodeValue.toUtf8())
        , background(card.backgroundColorHex.toUtf8())
        , background2(card.backgroundColorHex2.toUtf8())
        , foreground(card.foregroundColorHex.toUtf8())
        , label(card.labelColorHex.toUtf8())
    {
    }

    [[nodiscard]] qsizetype size() const
    {
        return title.size() + organizationName.size() + barcodeValue.size() + background.size()
            + background2.size() + foreground.size() + label.size();
    }
};

// Keys, fixed texts, the id, the format name and the number of one card together stay below this.
constexpr qsizetype fixedPartBound = 512;

char *writeCard(char *out, const CardStyle &card, const Utf8Texts &texts)
{
    out = writeRaw(out, "{\"id\":\"");
    const QByteArray id = card.id.toByteArray(QUuid::WithoutBraces).toUpper();
    std::memcpy(out, id.constData(), size_t(id.size()));
    out += id.size();
    out = writeRaw(out, "\",\"title\":");
    out = writeJsonString(out, texts.title);
    out = writeRaw(out, ",\"organizationName\":");
    out = writeJsonString(out, texts.organizationName);
    out = writeRaw(out, ",\"barcodeValue\":");
    out = writeJsonString(out, texts.barcodeValue);
    out = writeRaw(out, ",\"barcodeFormat\":");
    out = writeJsonString(out, BarcodeFormats::rawValue(card.barcodeFormat).toLatin1());
    out = writeRaw(out, ",\"backgroundColorHex\":");
    out = writeJsonString(out, texts.background);
    out = writeRaw(out, ",\"backgroundColorHex2\":");
    out = writeJsonString(out, texts.background2);
    out = writeRaw(out, card.useGradient ? ",\"useGradient\":true" : ",\"useGradient\":false");
    out = writeRaw(out, ",\"foregroundColorHex\":");
    out = writeJsonString(out, texts.foreground);
    out = writeRaw(out, ",\"labelColorHex\":");
    out = writeJsonString(out, texts.label);
    if (card.logoImageData) {
        out = writeRaw(out, ",\"logoImageData\":\"");
        out = Base64::writeJsonEscaped(*card.logoImageData, out);
        *out++ = '"';
    }
    out = writeRaw(out, ",\"createdAt\":");
    // Shortest text that reads back as exactly the same double.
    const auto [end, error] = std::to_chars(out, out + 64, card.createdAt);
    Q_ASSERT(error == std::errc());
    out = end;
    *out++ = '}';
    return out;
}

} // namespace

std::optional<QByteArray> encode(std::span<const CardStyle> cards, bool asArray)
{
    qsizetype bound = 2;
    for (const CardStyle &card : cards) {
        if (!std::isfinite(card.createdAt))
            return std::nullopt;
        bound += fixedPartBound + 1;
        if (card.logoImageData)
            bound += 2 * Base64::encodedLength(card.logoImageData->size());
    }

    // Texts are converted once; their escaped size is bounded before anything is written.
    std::vector<Utf8Texts> texts;
    texts.reserve(cards.size());
    for (const CardStyle &card : cards) {
        texts.emplace_back(card);
        bound += maxEscapeGrowth * texts.back().size();
    }

    QByteArray json(bound, Qt::Uninitialized);
    char *out = json.data();
    if (asArray)
        *out++ = '[';
    for (size_t i = 0; i < cards.size(); ++i) {
        if (i > 0)
            *out++ = ',';
        out = writeCard(out, cards[i], texts[i]);
    }
    if (asArray)
        *out++ = ']';
    json.truncate(out - json.data());
    return json;
}

} // namespace FastCardCodec
