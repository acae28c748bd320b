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

// Writes cards straight into JSON bytes, without a document tree in between. For each card the
// texts are turned into UTF-8 first, because their byte count bounds how much room the object can
// take; after that one reservation the write functions advance a bare pointer and check nothing.
// StagingWriter owns the buffer, and the order is reserve, write, commit, since a reservation may
// empty or move the buffer. Logos pass through it in pieces, so a large image needs no buffer of
// its own size. A sink that returns false ends the work.
constexpr char hexDigits[] = "0123456789abcdef";

// Worst case of one UTF-8 byte in JSON text: a control character as \u00XX.
constexpr qsizetype maxEscapeGrowth = 6;

// Copies without the terminating zero and without escaping, so it suits fixed JSON text only. The
// result is the position just after the copy, which the next write starts from.
char *writeRaw(char *out, const char *text)
{
    const size_t length = std::strlen(text);
    std::memcpy(out, text, length);
    return out + length;
}

// The caller must have reserved maxEscapeGrowth bytes for each input byte, plus the two quotes.
// Bytes of 0x80 and above are copied as they are, so multi-byte UTF-8 sequences stay whole.
char *writeJsonString(char *out, const QByteArray &utf8)
{
    *out++ = '"';
    for (const char ch : utf8) {
        // Where char is signed, a UTF-8 byte such as 0xC8 would be negative and pass the test for
        // control characters below.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"':
            *out++ = '\\';
            *out++ = '"';
            break;
        case '\\':
            *out++ = '\\';
            *out++ = '\\';
            break;
        case '/':
            *out++ = '\\';
            *out++ = '/';
            break;
        case '\b':
            *out++ = '\\';
            *out++ = 'b';
            break;
        case '\f':
            *out++ = '\\';
            *out++ = 'f';
            break;
        case '\n':
            *out++ = '\\';
            *out++ = 'n';
            break;
        case '\r':
            *out++ = '\\';
            *out++ = 'r';
            break;
        case '\t':
            *out++ = '\\';
            *out++ = 't';
            break;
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

// Holds the converted texts for as long as one card is written, so that the bytes counted for the
// reservation are the very bytes written later.
struct Utf8Texts
{
    QByteArray title, organizationName, barcodeValue, background, background2, foreground, label, conflictCopyOf;

    explicit Utf8Texts(const CardStyle &card)
        : title(card.title.toUtf8())
        , organizationName(card.organizationName.toUtf8())
        , barcodeValue(card.barcodeValue.toUtf8())
        , background(card.backgroundColorHex.toUtf8())
        , background2(card.backgroundColorHex2.toUtf8())
        , foreground(card.foregroundColorHex.toUtf8())
        , label(card.labelColorHex.toUtf8())
        , conflictCopyOf(card.conflictCopyOf.toUtf8())
    {
    }

    // Counts UTF-8 bytes, not characters. The id and the format name are left out, as
    // fixedPartBound covers them.
    [[nodiscard]] qsizetype size() const
    {
        return title.size() + organizationName.size() + barcodeValue.size() + background.size() + background2.size()
            + foreground.size() + label.size() + conflictCopyOf.size();
    }
};

// Keys, fixed texts, the id, the format name and the number of one card together stay below this.
constexpr qsizetype fixedPartBound = 512;

// Writes the card's object up to and including the label colour.
char *writeCardStart(char *out, const CardStyle &card, const Utf8Texts &texts)
{
    out = writeRaw(out, "{\"id\":\"");
    const QByteArray id = card.id.toByteArray(QUuid::WithoutBraces).toUpper();
    // The id goes in unescaped: it holds nothing but hexadecimal digits and hyphens.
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
    // The object is left open here, so that a logo can follow before writeCardEnd() closes it.
    out = writeRaw(out, card.useGradient ? ",\"useGradient\":true" : ",\"useGradient\":false");
    out = writeRaw(out, ",\"foregroundColorHex\":");
    out = writeJsonString(out, texts.foreground);
    out = writeRaw(out, ",\"labelColorHex\":");
    return writeJsonString(out, texts.label);
}

// Writes the rest of the object after the logo: the creation time, the conflict copy mark when it is
// set, and the closing brace.
char *writeCardEnd(char *out, const CardStyle &card, const Utf8Texts &texts)
{
    out = writeRaw(out, ",\"createdAt\":");
    // Shortest text that reads back as exactly the same double.
    const auto [end, error] = std::to_chars(out, out + 64, card.createdAt);
    // 64 characters are ample: the shortest form of a double takes about 24 at most, as in
    // -1.7976931348623157e+308.
    Q_ASSERT(error == std::errc());
    out = end;
    if (!texts.conflictCopyOf.isEmpty()) {
        out = writeRaw(out, ",\"conflictCopyOf\":");
        out = writeJsonString(out, texts.conflictCopyOf);
    }
    *out++ = '}';
    return out;
}

// Collects the text in a staging buffer and hands it to the sink whenever the buffer fills up.
class StagingWriter
{
public:
    explicit StagingWriter(const ChunkSink &sink)
        : m_sink(sink)
        , m_buffer(stagingSize, Qt::Uninitialized)
        , m_used(0)
    {
    }

    // Returns room for at least `size` bytes; the caller writes there and calls commit().
    char *reserve(qsizetype size)
    {
        // Pointers from an earlier reserve() are stale after this, and text written but not
        // committed is lost.
        if (m_buffer.size() - m_used < size) {
            flush();
            // Grows only after the flush, when the buffer holds nothing that is still needed. The
            // larger size is kept for later cards.
            if (m_buffer.size() < size)
                m_buffer.resize(size);
        }
        return m_buffer.data() + m_used;
    }

    // `end` must lie in the room that the last reserve() returned. It is measured from the start
    // of the buffer, so text committed before stays counted.
    void commit(const char *end) { m_used = end - m_buffer.constData(); }

    bool flush()
    {
        // After the first refusal the sink is not called again, and later text is dropped.
        if (m_used > 0 && m_ok)
            m_ok = m_sink(QByteArrayView(m_buffer.constData(), m_used));
        // Reset after a failure too, so that callers which write on before they look at ok() still
        // have room.
        m_used = 0;
        return m_ok;
    }

    [[nodiscard]] bool ok() const { return m_ok; }

private:
    static constexpr qsizetype stagingSize = 512 * 1024;
    // Only borrowed: the sink must outlive the writer.
    const ChunkSink &m_sink;
    QByteArray m_buffer;
    qsizetype m_used;
    bool m_ok = true;
};

void writeLogo(StagingWriter &writer, QByteArrayView logo)
{
    // Whole groups of three bytes per piece, so every piece but the last needs no padding.
    constexpr qsizetype pieceBytes = 3 * 32 * 1024;
    // An empty logo runs no piece, which leaves an empty string between the quotes that encode()
    // writes.
    for (qsizetype offset = 0; offset < logo.size(); offset += pieceBytes) {
        const QByteArrayView piece = logo.sliced(offset, std::min(pieceBytes, logo.size() - offset));
        // Twice the Base64 length leaves room for an escape before each character. A full piece of
        // 98304 bytes gives 131072 characters, so 262144 bytes are reserved, which fits the
        // staging buffer without growing it.
        char *out = writer.reserve(2 * Base64::encodedLength(piece.size()));
        writer.commit(Base64::writeJsonEscaped(piece, out));
    }
}

} // namespace

// Returns false for a creation time that is not finite or when the sink refuses a chunk. In the
// second case the sink may already have taken part of the text.
bool encode(std::span<const CardStyle> cards, bool asArray, const ChunkSink &sink)
{
    for (const CardStyle &card : cards) {
        // JSON has no number for NaN or infinity. All cards are checked before the first write, so
        // such a card leaves the sink untouched.
        if (!std::isfinite(card.createdAt))
            return false;
    }
    StagingWriter writer(sink);
    // Without the brackets several cards are still joined by commas, and no cards at all give no
    // text and no call of the sink.
    if (asArray)
        writer.commit(writeRaw(writer.reserve(1), "["));
    for (size_t i = 0; i < cards.size() && writer.ok(); ++i) {
        const CardStyle &card = cards[i];
        const Utf8Texts texts(card);
        // Covers the whole object except the logo, with the comma before it, as if each byte of
        // the texts needed the longest escape.
        char *out = writer.reserve(fixedPartBound + maxEscapeGrowth * texts.size());
        if (i > 0)
            *out++ = ',';
        out = writeCardStart(out, card, texts);
        if (card.logoImageData) {
            out = writeRaw(out, ",\"logoImageData\":\"");
            // Committed before the logo, because writeLogo() makes reservations of its own and
            // `out` would no longer be valid.
            writer.commit(out);
            writeLogo(writer, *card.logoImageData);
            // A fresh reservation for what is left: the closing quote, the fixed texts, the number
            // and the one text that writeCardEnd() writes.
            out = writer.reserve(fixedPartBound + maxEscapeGrowth * texts.conflictCopyOf.size());
            *out++ = '"';
        }
        writer.commit(writeCardEnd(out, card, texts));
    }
    if (asArray)
        writer.commit(writeRaw(writer.reserve(1), "]"));
    // Hands over the last, partly filled buffer; a refusal at any earlier point shows in this
    // result as well.
    return writer.flush();
}

// The sink here accepts every chunk, so nullopt means that some card's creation time is not
// finite.
std::optional<QByteArray> encode(std::span<const CardStyle> cards, bool asArray)
{
    QByteArray json;
    const bool ok = encode(cards, asArray, [&json](QByteArrayView chunk) {
        json.append(chunk);
        return true;
    });
    if (!ok)
        return std::nullopt;
    return json;
}

} // namespace FastCardCodec

} // namespace tessera
