// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <string_view>

namespace tessera {

/// Files that only their owner may read.
namespace PrivateFile {

/// Writes `content` to `path` with mode 0600: into a fresh temporary file beside it, synced, then
/// renamed over `path`. Throws SignerError naming the file when a step fails.
void write(const std::string &path, std::string_view content);

/// Creates the folder `path` (and missing parents) with mode 0700 when it does not exist. Throws
/// SignerError when it cannot, when it is not a folder, or when the group or others have any access.
void ensureFolder(const std::string &path);

} // namespace PrivateFile

} // namespace tessera
