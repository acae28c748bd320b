// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/FileStamp.h"

#include <QByteArrayView>
#include <QString>

#include <functional>

namespace tessera {

/// Whole-file writes that survive a crash or a power cut at any moment.
namespace DurableFile {

/// Replaces the file at `path` with `bytes`: they are written to a fresh temporary file beside it,
/// synced, renamed over `path`, and the folder is synced so the rename itself is durable. At every
/// moment `path` holds either its complete old content or the complete new one. The new file gets
/// `permissions` (octal mode bits, default owner read and write only).
/// Returns 0 on success, else the errno of the failing step; the temporary file is then removed.
[[nodiscard]] int replace(const QString &path, QByteArrayView bytes, unsigned permissions = 0600);

/// Appends one piece to the file being written; returns 0 or errno.
using Append = std::function<int(QByteArrayView piece)>;

/// Like replace(path, bytes), with the content produced piece by piece so it never has to be held
/// whole: `produce` is called once with an Append and returns 0, or the errno that ends the write.
/// When `written` is given, it receives the stamp of the new file on success.
[[nodiscard]] int replace(const QString &path, const std::function<int(const Append &)> &produce,
                          unsigned permissions = 0600, FileStamp *written = nullptr);

/// The file that a replace of `path` has to write so that a symbolic link at `path` stays a link:
/// the file it points to, through every link (also when that file does not exist yet); `path`
/// itself when it is not a link, or when the links go round in a circle.
[[nodiscard]] QString linkTarget(const QString &path);

/// Syncs the folder `directory` so that renames and new names in it are durable. Returns 0 or errno.
[[nodiscard]] int syncDirectory(const QString &directory);

/// Returns a short Romanian description of an errno from replace(), for example "discul este plin".
[[nodiscard]] QString describeError(int error);

/// The prefix of the temporary files replace() makes beside `fileName`.
[[nodiscard]] QString temporaryPrefix(const QString &fileName);

} // namespace DurableFile

} // namespace tessera
