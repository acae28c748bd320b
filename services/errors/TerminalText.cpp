// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/errors/TerminalText.h"

namespace tessera {

namespace {

constexpr char16_t bel = 0x07;
constexpr char16_t esc = 0x1b;
constexpr char16_t del = 0x7f;
constexpr char16_t csi8 = 0x9b; // the C1 forms of "ESC [", "ESC ]" and "ESC \"
constexpr char16_t osc8 = 0x9d;
constexpr char16_t st8 = 0x9c;

bool isControl(char16_t c)
{
    return c < 0x20 || (c >= del && c <= 0x9f);
}

// The final characters after ESC that open a control string, and their C1 forms: DCS, SOS, OSC,
// PM, APC.
bool opensString(char16_t afterEsc)
{
    return afterEsc == u'P' || afterEsc == u'X' || afterEsc == u']' || afterEsc == u'^' || afterEsc == u'_';
}

bool opensString8(char16_t c)
{
    return c == 0x90 || c == 0x98 || c == osc8 || c == 0x9e || c == 0x9f;
}

// Returns the index past a control sequence's parameters, intermediates and final character, its
// body starting at `i`. A sequence cut short by any other character ends before that character.
qsizetype skipCsi(QStringView text, qsizetype i)
{
    while (i < text.size() && text[i].unicode() >= 0x20 && text[i].unicode() <= 0x3f)
        ++i;
    if (i < text.size() && text[i].unicode() >= 0x40 && text[i].unicode() <= 0x7e)
        ++i;
    return i;
}

// Returns the index past a control string whose body starts at `i`: past its BEL or ST ("ESC \" or
// the C1 ST), else at the ESC that begins the next sequence, else at the end of the text.
qsizetype skipString(QStringView text, qsizetype i)
{
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == bel || c == st8)
            return i + 1;
        if (c == esc)
            return i + 1 < text.size() && text[i + 1] == u'\\' ? i + 2 : i;
    }
    return i;
}

// Returns the index past the sequence that ESC at `i - 1` introduces, its next character at `i`.
qsizetype skipEscape(QStringView text, qsizetype i)
{
    if (i >= text.size())
        return i;
    const char16_t next = text[i].unicode();
    if (next == u'[')
        return skipCsi(text, i + 1);
    if (opensString(next))
        return skipString(text, i + 1);
    // nF sequences: intermediates, then one final character (e.g. "ESC ( B").
    while (i < text.size() && text[i].unicode() >= 0x20 && text[i].unicode() <= 0x2f)
        ++i;
    if (i < text.size() && text[i].unicode() >= 0x30 && text[i].unicode() <= 0x7e)
        ++i;
    return i;
}

} // namespace

QString withoutTerminalControls(QStringView text)
{
    QString kept;
    kept.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const char16_t c = text[i].unicode();
        ++i;
        if (c == esc)
            i = skipEscape(text, i);
        else if (c == csi8)
            i = skipCsi(text, i);
        else if (opensString8(c))
            i = skipString(text, i);
        else if (!isControl(c) || c == u'\t' || c == u'\n')
            kept.append(QChar(c));
    }
    return kept;
}

} // namespace tessera
