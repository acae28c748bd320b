// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tessera {

/// A QR code as its square of modules, without a quiet zone.
struct QrMatrix
{
    int size = 0; ///< modules per side
    QList<bool> modules; ///< row by row, size * size entries; true is a dark module

    [[nodiscard]] bool dark(int x, int y) const { return modules.at(qsizetype(y) * size + x); }
    friend bool operator==(const QrMatrix &, const QrMatrix &) = default;
};

/// Returns the QR code of `text` (a link: ASCII), drawn by ZXing's writer with its default error
/// correction, or nothing when the writer refuses the text (empty, or too long for a QR code).
[[nodiscard]] std::optional<QrMatrix> encodeQr(const QString &text);

/// Returns `matrix` as lines of text for a terminal, two rows of modules per line: a dark module is
/// drawn in the terminal's foreground colour ("▀" upper, "▄" lower, "█" both, " " neither) and the
/// code sits on a quiet zone of `quietZone` light modules on every side. The last line's lower half
/// is light when the rows are odd in number.
[[nodiscard]] QStringList halfBlockLines(const QrMatrix &matrix, int quietZone = 4);

} // namespace tessera
