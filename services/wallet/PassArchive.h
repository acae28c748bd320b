// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/Failure.h"

#include <QByteArray>
#include <QMap>
#include <QString>

namespace tessera {

/// The rules of a pass archive over the ZIP reader: the wallet's limits (ZipLimits::pass()), plain
/// names at the top and in localisation folders, every entry read in full.
namespace PassArchive {

/// Returns every file of the archive by name (localisation folder entries are checked, then left
/// out: only their files are listed), or the failure of the first check that fails: the reader's
/// opening (size of the input, ZIP structure, number of entries, names, compression method,
/// declared sizes), then pass file names (isPassFileName()), no encrypted entry, the declared sizes
/// in all, then each entry read back in full (CRC checked) but never past its declared size. Every
/// archive that cannot be read as a ZIP is refused as notAnArchive.
[[nodiscard]] Result<QMap<QString, QByteArray>> read(const QByteArray &bytes);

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
