// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringView>

namespace tessera {

/// Returns a name read from disk (a file name, a path) fit to be shown or printed: every control
/// character (C0, DEL, C1) and every bidirectional formatting character is written as an escape,
/// "\x1B" or "\u202E", and a backslash as "\\", so that a name can neither act on a terminal nor
/// turn the text around it, and two different names never print alike.
[[nodiscard]] QString printableName(QStringView name);

} // namespace tessera
