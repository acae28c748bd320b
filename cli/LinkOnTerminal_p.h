// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QTextStream>

namespace tessera {

/// Writes `link` on a line of `out` and, when standard output is a terminal, its QR code beneath in
/// half blocks, for a phone's camera; then flushes.
void printLinkWithQrCode(QTextStream &out, const QString &link);

} // namespace tessera
