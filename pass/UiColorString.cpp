// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pass/UiColorString_p.h"

namespace tessera {

QString pass::uiColorString(const Color &color)
{
    return QStringLiteral("rgb(%1, %2, %3)")
        .arg(Color::toByte(color.red))
        .arg(Color::toByte(color.green))
        .arg(Color::toByte(color.blue));
}

} // namespace tessera
