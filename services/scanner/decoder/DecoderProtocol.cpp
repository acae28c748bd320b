// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/scanner/decoder/DecoderProtocol.h"

#include <algorithm>

namespace tessera {

namespace DecoderProtocol {

namespace {

// Writes and reads the bytes exchanged with the decoder helper: a fixed-size request header and a
// reply made of tagged records. Numbers are put together byte by byte, so the result does not
// depend on the machine's byte order. The append functions extend a caller's string, and
// parseReply() walks the same records with one moving offset. Decoding checks lengths before it
// reads, and tells a reply that was cut short from one that is malformed.
void putU32(std::uint8_t *out, std::uint32_t value)
{
    // Lowest byte first: 0x12345678 becomes 78 56 34 12.
    for (int i = 0; i < 4; ++i)
        out[i] = std::uint8_t(value >> (8 * i));
}

void appendU32(std::string &out, std::uint32_t value)
{
    std::uint8_t bytes[4];
    putU32(bytes, value);
    out.append(reinterpret_cast<const char *>(bytes), 4);
}

// The caller must have checked that four bytes are available at `at`.
std::uint32_t getU32(std::string_view bytes, std::size_t at)
{
    std::uint32_t value = 0;
    // The inner cast to an unsigned byte matters where char is signed: 0xFF would otherwise widen
    // to 0xFFFFFFFF and overwrite the higher bytes.
    for (int i = 0; i < 4; ++i)
        value |= std::uint32_t(std::uint8_t(bytes[at + i])) << (8 * i);
    return value;
}

// Reads a length-prefixed field at `at`; false when it runs past the end (cut) and sets `bad` when
// the length is over the limit.
bool readField(std::string_view bytes, std::size_t &at, std::string &field, bool &bad)
{
    // `at` never passes the end, so this subtraction cannot wrap.
    if (bytes.size() - at < 4)
        return false;
    const std::uint32_t size = getU32(bytes, at);
    // Tested before the available bytes, so an excessive length is malformed even when the data is
    // cut as well.
    if (size > maxFieldSize) {
        bad = true;
        return false;
    }
    if (bytes.size() - at - 4 < size)
        return false;
    field.assign(bytes.substr(at + 4, size));
    // Advances only after a complete field; a failed read leaves `at` where it was.
    at += 4 + size;
    return true;
}

} // namespace

std::array<std::uint8_t, requestHeaderSize> encodeRequestHeader(const RequestHeader &header)
{
    std::array<std::uint8_t, requestHeaderSize> out{};
    std::copy(requestMagic.begin(), requestMagic.end(), out.begin());
    putU32(out.data() + 4, header.width);
    putU32(out.data() + 8, header.height);
    putU32(out.data() + 12, header.stride);
    putU32(out.data() + 16, header.format);
    return out;
}

std::optional<RequestHeader> decodeRequestHeader(std::string_view bytes)
{
    // The length test comes first, so the magic and the fixed offsets below are read within
    // bounds.
    if (bytes.size() < requestHeaderSize || !std::equal(requestMagic.begin(), requestMagic.end(), bytes.begin()))
        return std::nullopt;
    RequestHeader header{getU32(bytes, 4), getU32(bytes, 8), getU32(bytes, 12), getU32(bytes, 16)};
    // The product is taken in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass. The
    // limit on pixelBytes() bounds row padding too, which the pixel count does not see.
    if (header.format != luminance8 || header.width == 0 || header.height == 0 || header.stride < header.width
        || std::uint64_t(header.width) * header.height > maxPixels || header.pixelBytes() > 2 * maxPixels)
        return std::nullopt;
    return header;
}

void appendPass(std::string &out, std::uint32_t pass)
{
    out.push_back('P');
    appendU32(out, pass);
}

// Each length precedes its bytes, so the text needs no escaping. "QRCode" with text "AB" takes 1 +
// 4 + 6 + 4 + 2 = 17 bytes.
void appendBarcode(std::string &out, const Barcode &barcode)
{
    out.push_back('B');
    appendU32(out, std::uint32_t(barcode.symbology.size()));
    out += barcode.symbology;
    appendU32(out, std::uint32_t(barcode.text.size()));
    out += barcode.text;
}

void appendEnd(std::string &out)
{
    out.push_back('E');
}

std::optional<Reply> parseReply(std::string_view bytes)
{
    Reply reply;
    std::size_t at = 0;
    while (at < bytes.size()) {
        // Reached only when bytes remain, so anything after the end record rejects the whole
        // reply.
        if (reply.complete)
            return std::nullopt;
        const char kind = bytes[at++];
        switch (kind) {
        case 'P':
            if (bytes.size() - at < 4)
                return reply;
            // A later pass record overwrites an earlier one, leaving the pass that was running
            // when the reply stopped.
            reply.lastPass = getU32(bytes, at);
            at += 4;
            break;
        case 'B': {
            Barcode barcode;
            bool bad = false;
            // A field that runs past the end drops this barcode but keeps the earlier records;
            // only a length over the limit rejects the reply.
            if (!readField(bytes, at, barcode.symbology, bad) || !readField(bytes, at, barcode.text, bad))
                return bad ? std::nullopt : std::optional<Reply>(std::move(reply));
            reply.barcodes.push_back(std::move(barcode));
            break;
        }
        case 'E':
            reply.complete = true;
            break;
        default:
            return std::nullopt;
        }
    }
    // Empty input also ends here, as a reply with no records and `complete` false.
    return reply;
}

} // namespace DecoderProtocol

} // namespace tessera
