// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "pass/PassFiles.h"

#include <QByteArray>

namespace tessera {

namespace pass {

/// Returns the bytes of manifest.json for `files`: a compact JSON object with one member per file,
/// named exactly as the file, whose value is the SHA-1 digest of the file's bytes as 40 lower-case
/// hexadecimal digits. It lists exactly the given files (an empty file gets the digest of zero bytes)
/// and nothing else. Never fails.
[[nodiscard]] QByteArray makeManifest(const PassFiles &files);

} // namespace pass

} // namespace tessera
