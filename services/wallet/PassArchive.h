// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "services/wallet/PassRefusal.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <variant>

namespace tessera {

/// Reads a pass archive (a ZIP file) with libzip, with limits that hold against hostile archives.
namespace PassArchive {

inline constexpr qsizetype maxArchiveSize = 10 * 1024 * 1024; ///< bytes of the whole archive
inline constexpr qsizetype maxEntries = 64;
inline constexpr qsizetype maxEntrySize = 8 * 1024 * 1024; ///< uncompressed bytes of one entry
inline constexpr qsizetype maxContentSize = 32 * 1024 * 1024; ///< uncompressed bytes of all entries

/// Returns every file of the archive by name (localisation folder entries are checked, then left
/// out: only their files are listed), or the refusal of the first check that fails: size of
/// the input, ZIP structure, number of entries, names (plain and unique), encryption and compression
/// method, declared sizes, then each entry read back in full (CRC checked) but never past its
/// declared size, so that an entry that lies about its size is refused without being inflated.
[[nodiscard]] std::variant<QMap<QString, QByteArray>, PassRefusal> read(const QByteArray &bytes);

/// Returns true when `name` is a plain file name: not empty, not "." or "..", no "/" or "\",
/// no ".." anywhere, no control character, no drive letter.
[[nodiscard]] bool isPlainName(QStringView name);

/// Returns true when `name` is the entry of a localisation folder ("de.lproj/", "pt-BR.lproj/"):
/// a plain name ending in ".lproj" followed by "/".
[[nodiscard]] bool isLocalisationFolder(QStringView name);

/// Returns true when `name` may name a file of a pass: a plain name, or a plain name inside one
/// localisation folder ("de.lproj/pass.strings").
[[nodiscard]] bool isPassFileName(QStringView name);

} // namespace PassArchive

} // namespace tessera
