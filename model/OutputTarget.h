// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArrayView>
#include <QString>

namespace tessera {

/// Where a file the user names is written: a Catima export, a signed pass. The file is replaced
/// with DurableFile, which renames a new file over the path; these checks keep that rename from
/// landing on something that is not an ordinary file the user meant to replace, and give the
/// output's own words for what went wrong. Safe on any thread.
namespace OutputTarget {

/// Returns why the file at `path` must not be written, as a Romanian clause without a final full
/// stop, or an empty text when it may be. Refused: an existing directory ("„X” este un dosar");
/// anything else that exists and is not a regular file, such as a device, a FIFO or a socket
/// ("„X” nu este un fișier obișnuit"; the rename would put a file in place of the node); the card
/// list of `dataDirectory` ("„X” este lista de carduri a aplicației"), told by the folder's device
/// and inode and by the file's, so that other spellings, symbolic and hard links are caught; a
/// folder that does not exist, is not a folder, or cannot be written. Nothing is opened, so a FIFO
/// never blocks.
[[nodiscard]] QString refusal(const QString &path, const QString &dataDirectory);

/// Removes the temporary files that a write of `path` killed half-way left beside it (the names
/// DurableFile::temporaryPrefix() gives, followed by anything), except those that some process
/// still holds open: the file of a write in progress stays. Returns how many were removed.
int removeLeftovers(const QString &path);

/// Returns the Romanian description of an errno of DurableFile::replace() on `path`, naming the
/// output's folder where the folder is the cause ("dosarul „D” nu există", "nu există drept de
/// scriere în dosarul „D”", "dosarul „D” este doar pentru citire") and the file when it is a
/// directory; else DurableFile::describeError(). Empty for 0.
[[nodiscard]] QString describeError(const QString &path, int error);

/// refusal(), then removeLeftovers(), then DurableFile::replace(path, bytes, permissions). Returns
/// an empty text when the file was written, else the reason (refusal() or describeError()).
[[nodiscard]] QString write(const QString &path, QByteArrayView bytes, unsigned permissions,
                            const QString &dataDirectory);

} // namespace OutputTarget

} // namespace tessera
