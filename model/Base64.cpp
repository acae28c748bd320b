#include "model/Base64_p.h"

#include <array>
#include <cstdint>

namespace tessera {

namespace Base64 {
namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::uint8_t invalid = 0xFF;

constexpr std::array<std::uint8_t, 256> makeDecodeTable()
{
    std::array<std::uint8_t, 256> table{};
    for (auto &entry : table)
        entry = invalid;
    for (int i = 0; i < 64; ++i)
        table[std::uint8_t(alphabet[i])] = std::uint8_t(i);
    return table;
}

constexpr std::array<std::uint8_t, 256> decodeTable = makeDecodeTable();

// For every 12-bit value: its two Base64 characters (low 16 bits, first character first in memory)
// and, in bit 16, whether one of them is "/", which JSON text escapes.
constexpr std::uint32_t slashFlag = 1u << 16;

constexpr std::array<std::uint32_t, 4096> makePairTable()
{
    std::array<std::uint32_t, 4096> table{};
    for (int v = 0; v < 4096; ++v) {
        const int first = v >> 6;
        const int second = v & 63;
        std::uint32_t entry
            = std::uint32_t(std::uint8_t(alphabet[first])) | (std::uint32_t(std::uint8_t(alphabet[second])) << 8);
        if (first == 63 || second == 63)
            entry |= slashFlag;
        table[v] = entry;
    }
    return table;
}

constexpr std::array<std::uint32_t, 4096> pairTable = makePairTable();

inline char *putChar(char *out, int index)
{
    if (index == 63) {
        *out++ = '\\';
        *out++ = '/';
    } else {
        *out++ = alphabet[index];
    }
    return out;
}

} // namespace

char *writeJsonEscaped(QByteArrayView bytes, char *out)
{
    const auto *in = reinterpret_cast<const std::uint8_t *>(bytes.data());
    const qsizetype fullGroups = bytes.size() / 3;
    for (qsizetype g = 0; g < fullGroups; ++g, in += 3) {
        const std::uint32_t v = (std::uint32_t(in[0]) << 16) | (std::uint32_t(in[1]) << 8) | in[2];
        const std::uint32_t high = pairTable[v >> 12];
        const std::uint32_t low = pairTable[v & 0xFFF];
        if (((high | low) & slashFlag) == 0) {
            // The common case: four characters, none of them escaped.
            out[0] = char(high);
            out[1] = char(high >> 8);
            out[2] = char(low);
            out[3] = char(low >> 8);
            out += 4;
            continue;
        }
        out = putChar(out, int(v >> 18));
        out = putChar(out, int((v >> 12) & 63));
        out = putChar(out, int((v >> 6) & 63));
        out = putChar(out, int(v & 63));
    }
    const qsizetype rest = bytes.size() - fullGroups * 3;
    if (rest == 1) {
        const std::uint32_t v = std::uint32_t(in[0]) << 16;
        out = putChar(out, int(v >> 18));
        out = putChar(out, int((v >> 12) & 63));
        *out++ = '=';
        *out++ = '=';
    } else if (rest == 2) {
        const std::uint32_t v = (std::uint32_t(in[0]) << 16) | (std::uint32_t(in[1]) << 8);
        out = putChar(out, int(v >> 18));
        out = putChar(out, int((v >> 12) & 63));
        out = putChar(out, int((v >> 6) & 63));
        *out++ = '=';
    }
    return out;
}

std::optional<QByteArray> decodeStrict(QByteArrayView text, bool jsonEscapedSlashes)
{
    QByteArray result(text.size() / 4 * 3 + 3, Qt::Uninitialized);
    auto *out = reinterpret_cast<std::uint8_t *>(result.data());
    const char *p = text.data();
    const char *const end = p + text.size();

    std::uint32_t quad = 0;
    int inQuad = 0;
    int padding = 0;
    while (p != end) {
        if (inQuad == 0 && end - p >= 4) {
            // The common case: four alphabet characters make three bytes.
            const std::uint8_t a = decodeTable[std::uint8_t(p[0])];
            const std::uint8_t b = decodeTable[std::uint8_t(p[1])];
            const std::uint8_t c = decodeTable[std::uint8_t(p[2])];
            const std::uint8_t d = decodeTable[std::uint8_t(p[3])];
            if (((a | b | c | d) & 0xC0) == 0) {
                const std::uint32_t v
                    = (std::uint32_t(a) << 18) | (std::uint32_t(b) << 12) | (std::uint32_t(c) << 6) | d;
                out[0] = std::uint8_t(v >> 16);
                out[1] = std::uint8_t(v >> 8);
                out[2] = std::uint8_t(v);
                out += 3;
                p += 4;
                continue;
            }
        }
        char c = *p++;
        if (c == '\\' && jsonEscapedSlashes) {
            if (p == end || *p != '/')
                return std::nullopt;
            c = *p++;
        }
        if (c == '=') {
            // Padding may only fill the last one or two places of the final quartet.
            if (inQuad < 2)
                return std::nullopt;
            ++padding;
            ++inQuad;
            if (inQuad == 4)
                break;
            continue;
        }
        if (padding > 0)
            return std::nullopt;
        const std::uint8_t v = decodeTable[std::uint8_t(c)];
        if (v == invalid)
            return std::nullopt;
        quad = (quad << 6) | v;
        if (++inQuad == 4) {
            *out++ = std::uint8_t(quad >> 16);
            *out++ = std::uint8_t(quad >> 8);
            *out++ = std::uint8_t(quad);
            quad = 0;
            inQuad = 0;
        }
    }
    if (p != end)
        return std::nullopt; // something after the padding
    if (padding > 0) {
        if (inQuad != 4)
            return std::nullopt;
        quad <<= 6 * padding;
        *out++ = std::uint8_t(quad >> 16);
        if (padding == 1)
            *out++ = std::uint8_t(quad >> 8);
    } else if (inQuad != 0) {
        return std::nullopt;
    }
    result.truncate(reinterpret_cast<char *>(out) - result.data());
    return result;
}

} // namespace Base64

} // namespace tessera
