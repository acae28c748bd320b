// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/PrintableName.h"

namespace tessera {

namespace {

// Copies a name one UTF-16 unit at a time and replaces the units that could act on a terminal or
// reorder text with visible escapes.
bool isControl(char16_t c)
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f);
}

// The marks and embeddings that reorder the text around them.
bool isBidiFormat(char16_t c)
{
    return c == 0x061c || c == 0x200e || c == 0x200f || (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}

} // namespace

QString printableName(QStringView name)
{
    QString printable;
    printable.reserve(name.size());
    for (const QChar ch : name) {
        const char16_t c = ch.unicode();
        // Doubled so that a name with the typed characters \x1B prints as \\x1B and differs from a
        // real escape character, which prints as \x1B.
        if (c == u'\\')
            printable += QStringLiteral("\\\\");
        else if (isControl(c))
            printable += QStringLiteral("\\x") + QString::number(unsigned(c), 16).toUpper().rightJustified(2, u'0');
        else if (isBidiFormat(c))
            printable += QStringLiteral("\\u") + QString::number(unsigned(c), 16).toUpper();
        else
            printable += ch;
    }
    return printable;
}

} // namespace tessera
