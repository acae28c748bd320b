// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/Color.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tessera {

namespace {

// Converts between colour text and components. fromHex() trims the text, drops each "#", lets
// scanHexNumber() read the leading digits as one number and splits its low 24 bits; toHex() goes
// back through toByte(). Unreadable text ends as the number 0, so no error needs to be passed up.
bool isTrimmable(QChar c)
{
    // Unicode white space and line breaks, as trimmed from both ends of the text.
    return c.isSpace() || c == QChar(0x85) || c == QChar(0x2028) || c == QChar(0x2029);
}

int hexDigitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

std::uint64_t scanHexNumber(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isTrimmable(text[i]))
        ++i;
    // The prefix is skipped only when a hexadecimal digit follows it; "0xg" is read as the digit 0
    // and stops at the "x".
    if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X') && i + 2 < n
        && hexDigitValue(text[i + 2].unicode()) >= 0)
        i += 2;
    std::uint64_t value = 0;
    bool saturated = false;
    for (; i < n; ++i) {
        const int digit = hexDigitValue(text[i].unicode());
        if (digit < 0)
            break;
        // Tested before the shift, which would push the top four bits out. The loop still runs on,
        // and a saturated number has all bits set, so fromHex() makes it white.
        if (value > (std::numeric_limits<std::uint64_t>::max() >> 4))
            saturated = true;
        value = (value << 4) | std::uint64_t(digit);
    }
    return saturated ? std::numeric_limits<std::uint64_t>::max() : value;
}

} // namespace

Color Color::fromHex(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmable(text[begin]))
        ++begin;
    while (end > begin && isTrimmable(text[end - 1]))
        --end;
    QString cleaned = text.mid(begin, end - begin).toString();
    // Removing "#" after the trim can expose inner space, as in "# 1C1C1E"; scanHexNumber() skips
    // it.
    cleaned.remove(u'#');

    // Short text is not expanded: "FFF" is 0x000FFF, so red 0, green 15, blue 255. Of eight
    // digits, the first two are ignored.
    const std::uint64_t number = scanHexNumber(cleaned);
    Color color;
    color.red = double((number >> 16) & 0xFF) / 255.0;
    color.green = double((number >> 8) & 0xFF) / 255.0;
    color.blue = double(number & 0xFF) / 255.0;
    color.alpha = 1.0;
    return color;
}

int Color::toByte(double component)
{
    // NaN would pass through the clamp, and converting it to int is undefined. Infinity gives 0
    // too, not 255.
    if (!std::isfinite(component))
        return 0;
    const double clamped = std::clamp(component, 0.0, 1.0);
    // Truncates, so 0.5 becomes 127.5 and then 127.
    return int(clamped * 255.0);
}

QString Color::toHex() const
{
    return QString::asprintf("#%02X%02X%02X", toByte(red), toByte(green), toByte(blue));
}

} // namespace tessera
