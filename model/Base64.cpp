#include "Base64.h"

#include <array>
#include <cstdint>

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
