// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// Fuzzes Color::fromHex against a plain reading of its contract, and the hex round trip.
#include "model/Color.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

using namespace tessera;

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "fuzz_color: %s\n", what);
    std::abort();
}

bool isTrimmable(QChar c)
{
    return c.isSpace() || c == QChar(0x85) || c == QChar(0x2028) || c == QChar(0x2029);
}

int digitOf(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// The documented rule, written independently: trim, drop every "#", trim what that uncovered, an
// optional "0x" before a digit, then the leading hex digits as a saturating 64-bit number.
std::uint64_t expectedNumber(QString text)
{
    while (!text.isEmpty() && isTrimmable(text.front()))
        text.remove(0, 1);
    while (!text.isEmpty() && isTrimmable(text.back()))
        text.chop(1);
    text.remove(u'#');
    while (!text.isEmpty() && isTrimmable(text.front()))
        text.remove(0, 1);
    if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X') && digitOf(text[2]) >= 0)
        text.remove(0, 2);
    unsigned __int128 value = 0;
    for (const QChar c : std::as_const(text)) {
        const int digit = digitOf(c);
        if (digit < 0)
            break;
        value = value * 16 + unsigned(digit);
        if (value > std::numeric_limits<std::uint64_t>::max())
            return std::numeric_limits<std::uint64_t>::max();
    }
    return std::uint64_t(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Half the inputs as UTF-8 text, half as raw UTF-16 (lone surrogates included).
    QString text;
    if (size > 0 && data[0] % 2 == 0)
        text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    else if (size > 0)
        text = QString(reinterpret_cast<const QChar *>(data + 1), qsizetype((size - 1) / 2));

    const Color color = Color::fromHex(text);
    const std::uint64_t number = expectedNumber(text);
    const Color expected{double((number >> 16) & 0xFF) / 255.0, double((number >> 8) & 0xFF) / 255.0,
                         double(number & 0xFF) / 255.0, 1.0};
    if (!(color == expected))
        fail("fromHex differs from the documented rule");

    const QString hex = color.toHex();
    if (hex.size() != 7 || hex[0] != u'#')
        fail("toHex is not #RRGGBB");
    for (qsizetype i = 1; i < hex.size(); ++i) {
        if (digitOf(hex[i]) < 0 || hex[i].isLower())
            fail("toHex writes something other than upper-case digits");
    }
    if (!(Color::fromHex(hex) == color))
        fail("fromHex(toHex()) changes the colour");
    if (Color::toByte(color.red) != int((number >> 16) & 0xFF) || Color::toByte(color.blue) != int(number & 0xFF))
        fail("toByte does not give back the byte read");
    return 0;
}
