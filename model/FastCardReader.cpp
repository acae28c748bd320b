// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/Base64_p.h"
#include "model/FastCardCodec_p.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

namespace tessera {

namespace FastCardCodec {
namespace {

enum Field : unsigned {
    fieldId = 1u << 0,
    fieldTitle = 1u << 1,
    fieldOrganizationName = 1u << 2,
    fieldBarcodeValue = 1u << 3,
    fieldBarcodeFormat = 1u << 4,
    fieldBackground = 1u << 5,
    fieldBackground2 = 1u << 6,
    fieldUseGradient = 1u << 7,
    fieldForeground = 1u << 8,
    fieldLabel = 1u << 9,
    fieldLogo = 1u << 10,
    fieldCreatedAt = 1u << 11,
    fieldConflictCopyOf = 1u << 12, // optional, like the logo
};
constexpr unsigned requiredFields = 0xFFFu & ~unsigned(fieldLogo);

struct KeyName
{
    const char *name;
    Field field;
};

constexpr KeyName keyNames[] = {
    {"id", fieldId},
    {"title", fieldTitle},
    {"organizationName", fieldOrganizationName},
    {"barcodeValue", fieldBarcodeValue},
    {"barcodeFormat", fieldBarcodeFormat},
    {"backgroundColorHex", fieldBackground},
    {"backgroundColorHex2", fieldBackground2},
    {"useGradient", fieldUseGradient},
    {"foregroundColorHex", fieldForeground},
    {"labelColorHex", fieldLabel},
    {"logoImageData", fieldLogo},
    {"createdAt", fieldCreatedAt},
    {"conflictCopyOf", fieldConflictCopyOf},
};

// True when `bytes` is well-formed UTF-8 without surrogates or noncharacters, the text that every
// JSON reader takes unchanged.
bool isPlainUtf8(const unsigned char *p, const unsigned char *end)
{
    while (p < end) {
        const unsigned c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int extra = 0;
        unsigned cp = 0;
        unsigned min = 0;
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
            min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
            min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
            min = 0x10000;
        } else
            return false;
        if (end - p <= extra)
            return false;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        if ((cp >= 0xFDD0 && cp <= 0xFDEF) || (cp & 0xFFFE) == 0xFFFE)
            return false;
        p += extra + 1;
    }
    return true;
}

class Reader
{
public:
    explicit Reader(QByteArrayView json)
        : m_p(json.data())
        , m_end(json.data() + json.size())
    {
    }

    std::optional<QList<CardStyle>> readList()
    {
        QList<CardStyle> cards;
        skipSpace();
        if (!consume('['))
            return std::nullopt;
        skipSpace();
        if (consume(']'))
            return finish(std::move(cards));
        while (true) {
            CardStyle card(Qt::Uninitialized);
            if (!readCard(card))
                return std::nullopt;
            cards.append(std::move(card));
            ++m_cardIndex;
            skipSpace();
            if (consume(']'))
                return finish(std::move(cards));
            if (!consume(','))
                return std::nullopt;
            skipSpace();
        }
    }

private:
    std::optional<QList<CardStyle>> finish(QList<CardStyle> cards)
    {
        skipSpace();
        if (m_p != m_end)
            return std::nullopt;
        if (!decodeLogos(cards))
            return std::nullopt;
        return cards;
    }

    // A logo's Base64 text, decoded into its card once the whole list has been read.
    struct PendingLogo
    {
        qsizetype card = 0;
        QByteArrayView text;
    };

    // Decodes the logos read into their cards. Returns false when one is not strict Base64.
    bool decodeLogos(QList<CardStyle> &cards)
    {
        for (const PendingLogo &logo : m_logos) {
            auto bytes = Base64::decodeStrict(logo.text, true);
            if (!bytes)
                return false;
            cards[logo.card].logoImageData = std::move(*bytes);
        }
        return true;
    }

    std::vector<PendingLogo> m_logos;
    qsizetype m_cardIndex = 0;

    void skipSpace()
    {
        while (m_p != m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t'))
            ++m_p;
    }

    bool consume(char c)
    {
        if (m_p != m_end && *m_p == c) {
            ++m_p;
            return true;
        }
        return false;
    }

    bool consumeWord(const char *word)
    {
        const size_t length = std::strlen(word);
        if (size_t(m_end - m_p) < length || std::memcmp(m_p, word, length) != 0)
            return false;
        m_p += length;
        return true;
    }

    // Reads a string whose content has at most the simple escapes; leaves it as UTF-8 bytes.
    bool readUtf8String(QByteArray &out)
    {
        if (!consume('"'))
            return false;
        const char *start = m_p;
        bool escaped = false;
        bool nonAscii = false;
        while (true) {
            if (m_p == m_end)
                return false;
            const auto c = static_cast<unsigned char>(*m_p);
            if (c == '"')
                break;
            if (c < 0x20)
                return false;
            if (c >= 0x80)
                nonAscii = true;
            if (c == '\\') {
                escaped = true;
                if (++m_p == m_end)
                    return false;
            }
            ++m_p;
        }
        const char *stop = m_p++;
        if (nonAscii
            && !isPlainUtf8(reinterpret_cast<const unsigned char *>(start),
                            reinterpret_cast<const unsigned char *>(stop)))
            return false;
        if (!escaped) {
            out = QByteArray::fromRawData(start, stop - start);
            return true;
        }
        out.clear();
        out.reserve(stop - start);
        for (const char *q = start; q < stop; ++q) {
            if (*q != '\\') {
                out.append(*q);
                continue;
            }
            switch (*++q) {
            case '"':
                out.append('"');
                break;
            case '\\':
                out.append('\\');
                break;
            case '/':
                out.append('/');
                break;
            case 'b':
                out.append('\b');
                break;
            case 'f':
                out.append('\f');
                break;
            case 'n':
                out.append('\n');
                break;
            case 'r':
                out.append('\r');
                break;
            case 't':
                out.append('\t');
                break;
            case 'u': {
                // Escapes of surrogates and noncharacters are left to the general reader.
                if (stop - q < 5)
                    return false;
                unsigned codePoint = 0;
                for (int i = 1; i <= 4; ++i) {
                    const char h = q[i];
                    const int digit = (h >= '0' && h <= '9') ? h - '0'
                        : (h >= 'a' && h <= 'f')             ? h - 'a' + 10
                        : (h >= 'A' && h <= 'F')             ? h - 'A' + 10
                                                             : -1;
                    if (digit < 0)
                        return false;
                    codePoint = codePoint << 4 | unsigned(digit);
                }
                if ((codePoint >= 0xD800 && codePoint <= 0xDFFF) || (codePoint >= 0xFDD0 && codePoint <= 0xFDEF)
                    || codePoint >= 0xFFFE)
                    return false;
                out.append(QString(QChar(char16_t(codePoint))).toUtf8());
                q += 4;
                break;
            }
            default:
                return false;
            }
        }
        return true;
    }

    bool readString(QString &out)
    {
        QByteArray utf8;
        if (!readUtf8String(utf8))
            return false;
        out = QString::fromUtf8(utf8);
        return true;
    }

    // Reads a string that must be plain ASCII without escapes (ids and format names), in place.
    bool readAsciiString(QLatin1StringView &out)
    {
        if (!consume('"'))
            return false;
        const char *start = m_p;
        while (m_p != m_end && *m_p != '"') {
            const auto c = static_cast<unsigned char>(*m_p);
            if (c < 0x20 || c >= 0x80 || c == '\\')
                return false;
            ++m_p;
        }
        if (m_p == m_end)
            return false;
        out = QLatin1StringView(start, m_p - start);
        ++m_p;
        return true;
    }

    bool readLogo(std::optional<QByteArray> &logo)
    {
        if (consumeWord("null")) {
            logo.reset();
            return true;
        }
        if (!consume('"'))
            return false;
        const char *start = m_p;
        const void *quote = std::memchr(m_p, '"', size_t(m_end - m_p));
        if (!quote)
            return false;
        m_p = static_cast<const char *>(quote);
        const QByteArrayView text(start, m_p - start);
        ++m_p;
        // An empty value until the list is read and the logos are decoded.
        logo = QByteArray();
        m_logos.push_back({m_cardIndex, text});
        return true;
    }

    bool readNumber(double &out)
    {
        // JSON's number grammar, checked before the conversion so nothing looser gets through.
        const char *start = m_p;
        const char *q = m_p;
        if (q != m_end && *q == '-')
            ++q;
        if (q == m_end)
            return false;
        if (*q == '0') {
            ++q;
        } else if (*q >= '1' && *q <= '9') {
            while (q != m_end && *q >= '0' && *q <= '9')
                ++q;
        } else {
            return false;
        }
        if (q != m_end && *q == '.') {
            ++q;
            if (q == m_end || *q < '0' || *q > '9')
                return false;
            while (q != m_end && *q >= '0' && *q <= '9')
                ++q;
        }
        if (q != m_end && (*q == 'e' || *q == 'E')) {
            ++q;
            if (q != m_end && (*q == '+' || *q == '-'))
                ++q;
            if (q == m_end || *q < '0' || *q > '9')
                return false;
            while (q != m_end && *q >= '0' && *q <= '9')
                ++q;
        }
        // Long literals and far exponents are where readers round differently; leave them.
        if (q - start > 32)
            return false;
        const auto [end, error] = std::from_chars(start, q, out);
        if (error != std::errc() || end != q || !std::isfinite(out))
            return false;
        m_p = q;
        return true;
    }

    bool readCard(CardStyle &card)
    {
        if (!consume('{'))
            return false;
        unsigned seen = 0;
        skipSpace();
        if (consume('}'))
            return false;
        while (true) {
            QByteArray key;
            if (!readUtf8String(key))
                return false;
            Field field{};
            bool known = false;
            for (const KeyName &k : keyNames) {
                if (key == k.name) {
                    field = k.field;
                    known = true;
                    break;
                }
            }
            if (!known || (seen & field))
                return false;
            seen |= field;
            skipSpace();
            if (!consume(':'))
                return false;
            skipSpace();
            if (!readValue(card, field))
                return false;
            skipSpace();
            if (consume('}'))
                break;
            if (!consume(','))
                return false;
            skipSpace();
        }
        if ((seen & requiredFields) != requiredFields)
            return false;
        if (!(seen & fieldLogo))
            card.logoImageData.reset();
        return true;
    }

    bool readValue(CardStyle &card, Field field)
    {
        switch (field) {
        case fieldId: {
            QLatin1StringView text;
            if (!readAsciiString(text))
                return false;
            const auto id = parseCanonicalUuid(text);
            if (!id)
                return false;
            card.id = *id;
            return true;
        }
        case fieldTitle:
            return readString(card.title);
        case fieldOrganizationName:
            return readString(card.organizationName);
        case fieldBarcodeValue:
            return readString(card.barcodeValue);
        case fieldBarcodeFormat: {
            QLatin1StringView text;
            if (!readAsciiString(text))
                return false;
            const auto format = BarcodeFormats::fromRawValue(text);
            if (!format)
                return false;
            card.barcodeFormat = *format;
            return true;
        }
        case fieldBackground:
            return readString(card.backgroundColorHex);
        case fieldBackground2:
            return readString(card.backgroundColorHex2);
        case fieldUseGradient:
            if (consumeWord("true")) {
                card.useGradient = true;
                return true;
            }
            if (consumeWord("false")) {
                card.useGradient = false;
                return true;
            }
            return false;
        case fieldForeground:
            return readString(card.foregroundColorHex);
        case fieldLabel:
            return readString(card.labelColorHex);
        case fieldLogo:
            return readLogo(card.logoImageData);
        case fieldCreatedAt:
            return readNumber(card.createdAt);
        case fieldConflictCopyOf:
            return readString(card.conflictCopyOf);
        }
        return false;
    }

    const char *m_p;
    const char *m_end;
};

} // namespace

std::optional<QList<CardStyle>> decodeList(QByteArrayView json)
{
    return Reader(json).readList();
}

} // namespace FastCardCodec

} // namespace tessera
