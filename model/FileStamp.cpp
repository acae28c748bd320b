// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/FileStamp.h"

#include <QFile>

#include <sys/stat.h>

namespace tessera {

// Packs what stat() says of a file into a stamp that compares field by field; of() looks the path
// up, following symbolic links, and leaves the packing to fromStatus().
FileStamp FileStamp::fromStatus(const struct stat &status)
{
    constexpr qint64 nsPerSecond = 1'000'000'000;
    FileStamp stamp;
    stamp.device = quint64(status.st_dev);
    stamp.inode = quint64(status.st_ino);
    stamp.size = qint64(status.st_size);
    // Widened before the multiplication; 2 s and 5 ns give 2000000005.
    stamp.modifiedNs = qint64(status.st_mtim.tv_sec) * nsPerSecond + status.st_mtim.tv_nsec;
    return stamp;
}

std::optional<FileStamp> FileStamp::of(const QString &path)
{
    struct stat status
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return fromStatus(status);
}

} // namespace tessera
