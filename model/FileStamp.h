// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

struct stat;

namespace tessera {

/// What tells one version of a file from another without reading it: its inode, size and
/// modification time. Every atomic replace makes a new inode, and a write in place moves the
/// modification time, so a stamp that is unchanged means the bytes are the ones last seen. (The
/// change time is left out: a rename moves it on some file systems without changing a byte.)
struct FileStamp
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;

    friend bool operator==(const FileStamp &, const FileStamp &) = default;

    /// The stamp of the file that `status` describes.
    [[nodiscard]] static FileStamp fromStatus(const struct stat &status);
    /// The stamp of the file at `path`, or nullopt when there is no such file (or it cannot be
    /// inspected).
    [[nodiscard]] static std::optional<FileStamp> of(const QString &path);
};

} // namespace tessera
