// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringView>

namespace tessera {

/// Returns `text` case-folded and stripped of diacritics (decomposed, combining marks dropped):
/// "Librăria" and "LIBRARIA" both give "libraria", "Șterge" gives "sterge". Used wherever texts are
/// compared as a person reads them.
[[nodiscard]] QString foldedText(QStringView text);

} // namespace tessera
