// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/Base64_p.h"

#include "model/PlainPaths.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define TESSERA_BASE64_AVX2 1
#endif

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

#ifdef TESSERA_BASE64_AVX2

// Decodes 32 characters at a time from `p` into 24 bytes at `out`, advancing both, while more than
// 64 characters are left (so that the 32 bytes written for each run stay inside the result) and all
// 32 are in the alphabet. Returns the offset in the next run of its first character that is not,
// or -1 when too few characters are left.
__attribute__((target("avx2"))) int decodeRuns(const char *&p, const char *end, std::uint8_t *&out)
{
    // Signed compares: bytes from 0x80 up are negative, so they fall in no range.
    const __m256i belowUpper = _mm256_set1_epi8('A' - 1);
    const __m256i aboveUpper = _mm256_set1_epi8('Z' + 1);
    const __m256i belowLower = _mm256_set1_epi8('a' - 1);
    const __m256i aboveLower = _mm256_set1_epi8('z' + 1);
    const __m256i belowDigit = _mm256_set1_epi8('0' - 1);
    const __m256i aboveDigit = _mm256_set1_epi8('9' + 1);
    const __m256i plusChar = _mm256_set1_epi8('+');
    const __m256i slashChar = _mm256_set1_epi8('/');
    // What takes each kind of character to its value: 'A' to 0, 'a' to 26, '0' to 52, '+' to 62,
    // '/' to 63.
    const __m256i upperShift = _mm256_set1_epi8(-65);
    const __m256i lowerShift = _mm256_set1_epi8(-71);
    const __m256i digitShift = _mm256_set1_epi8(4);
    const __m256i plusShift = _mm256_set1_epi8(19);
    const __m256i slashShift = _mm256_set1_epi8(16);
    // Pairs of 6-bit values into 12 bits, pairs of those into the 24 bits of each quartet, then its
    // three bytes, most significant first, packed together across both halves.
    const __m256i pairWeights = _mm256_set1_epi32(0x01400140);
    const __m256i quartetWeights = _mm256_set1_epi32(0x00011000);
    const __m256i byteOrder = _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1, //
                                               2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    const __m256i packOrder = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7);

    while (end - p >= 64) {
        const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
        const __m256i upper = _mm256_and_si256(_mm256_cmpgt_epi8(c, belowUpper), _mm256_cmpgt_epi8(aboveUpper, c));
        const __m256i lower = _mm256_and_si256(_mm256_cmpgt_epi8(c, belowLower), _mm256_cmpgt_epi8(aboveLower, c));
        const __m256i digit = _mm256_and_si256(_mm256_cmpgt_epi8(c, belowDigit), _mm256_cmpgt_epi8(aboveDigit, c));
        const __m256i plus = _mm256_cmpeq_epi8(c, plusChar);
        const __m256i slash = _mm256_cmpeq_epi8(c, slashChar);
        const __m256i valid
            = _mm256_or_si256(_mm256_or_si256(upper, lower), _mm256_or_si256(digit, _mm256_or_si256(plus, slash)));
        const auto validMask = std::uint32_t(_mm256_movemask_epi8(valid));
        if (validMask != 0xFFFFFFFFu)
            return std::countr_one(validMask);

        __m256i shift = _mm256_and_si256(upper, upperShift);
        shift = _mm256_or_si256(shift, _mm256_and_si256(lower, lowerShift));
        shift = _mm256_or_si256(shift, _mm256_and_si256(digit, digitShift));
        shift = _mm256_or_si256(shift, _mm256_and_si256(plus, plusShift));
        shift = _mm256_or_si256(shift, _mm256_and_si256(slash, slashShift));
        const __m256i values = _mm256_add_epi8(c, shift);
        const __m256i pairs = _mm256_maddubs_epi16(values, pairWeights);
        const __m256i quartets = _mm256_madd_epi16(pairs, quartetWeights);
        const __m256i packed = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(quartets, byteOrder), packOrder);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out), packed);
        p += 32;
        out += 24;
    }
    return -1;
}

// Copies the text from `p` to `end` into `into` with every "\/" written as "/"; `into` must have
// room for 32 bytes more than the text. Returns the end of what was written, or nullptr when a
// backslash is not followed by "/".
__attribute__((target("avx2"))) char *unescapeSlashes(const char *p, const char *end, char *into)
{
    const __m256i backslash = _mm256_set1_epi8('\\');
    while (end - p >= 32) {
        const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(into), c);
        const auto found = std::uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(c, backslash)));
        if (found == 0) {
            p += 32;
            into += 32;
            continue;
        }
        // Keeps what came before the first backslash, then the escape it begins.
        const int before = std::countr_zero(found);
        p += before;
        into += before;
        if (end - p < 2 || p[1] != '/')
            return nullptr;
        *into++ = '/';
        p += 2;
    }
    while (p != end) {
        if (*p == '\\') {
            if (end - p < 2 || p[1] != '/')
                return nullptr;
            ++p;
        }
        *into++ = *p++;
    }
    return into;
}

constexpr std::size_t largestKeptBuffer = std::size_t{4} * 1024 * 1024;

// Asked once, on first use rather than in a static initializer, which may run before the runtime
// has read the processor's features.
bool hasAvx2()
{
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}

// The AVX2 runs are used where the processor has them, unless the plain paths are forced.
bool useAvx2()
{
    return hasAvx2() && !PlainPaths::forced();
}

#endif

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
#ifdef TESSERA_BASE64_AVX2
    // An escaped "/" comes about every 64 characters and would end each run of 32 at a time early:
    // a long text is read from a copy with the escapes taken out.
    if (jsonEscapedSlashes && useAvx2() && text.size() >= 256
        && std::memchr(text.data(), '\\', size_t(text.size())) != nullptr) {
        // One buffer per thread, kept for the next logo unless it grew large: fresh memory costs a
        // page fault per page.
        thread_local std::vector<char> plain;
        plain.resize(size_t(text.size()) + 32);
        const char *const plainEnd = unescapeSlashes(text.data(), text.data() + text.size(), plain.data());
        std::optional<QByteArray> result;
        if (plainEnd)
            result = decodeStrict(QByteArrayView(plain.data(), plainEnd), false);
        if (plain.capacity() > largestKeptBuffer)
            std::vector<char>().swap(plain);
        return result;
    }
#endif
    QByteArray result(text.size() / 4 * 3 + 3, Qt::Uninitialized);
    auto *out = reinterpret_cast<std::uint8_t *>(result.data());
    const char *p = text.data();
    const char *const end = p + text.size();

    std::uint32_t quad = 0;
    int inQuad = 0;
    int padding = 0;
    // Quartets left to read one by one before 32 characters are tried at once again.
    int quadsOneByOne = 0;
    while (p != end) {
#ifdef TESSERA_BASE64_AVX2
        // Runs of 32 characters at a time. At the first character outside the alphabet (an escaped
        // "/", the padding, or an error) the quartets up to and including its own are read one by
        // one below.
        if (inQuad == 0 && quadsOneByOne == 0 && end - p >= 64 && useAvx2()) {
            const int outside = decodeRuns(p, end, out);
            if (outside >= 0)
                quadsOneByOne = outside / 4 + 1;
        }
#endif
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
                quadsOneByOne -= quadsOneByOne > 0;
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
            quadsOneByOne -= quadsOneByOne > 0;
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
