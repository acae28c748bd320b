// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/FileStamp.h"

#include <QByteArrayView>
#include <QString>

#include <cstddef>
#include <optional>

namespace tessera {

/// The bytes of one whole file, read into memory of its own. A large file is read into transparent
/// huge pages where the kernel offers them, which spares the page fault per 4 KiB that filling
/// tens of megabytes of fresh memory otherwise costs; into ordinary memory when PlainPaths::forced().
/// Not copyable; the bytes live as long as it.
class WholeFile
{
public:
    enum class Status {
        read,
        missing,
        failed, ///< no permission, an I/O error, or a symbolic link where links are refused
        notRegularFile, ///< a folder, a FIFO, a device…: found by fstat() on the open file, never read
        tooLarge, ///< over the limit given: never read
    };
    enum class Links { follow, refuse };

    /// Reads the regular file at `path`. status() says whether it was read, does not exist, or
    /// exists but could not be read. The file is opened without waiting (a FIFO never blocks the
    /// open) and read only when fstat() says it is a regular file of at most `maxBytes` (negative:
    /// no limit); with Links::refuse, a symbolic link at `path` is not followed.
    explicit WholeFile(const QString &path, Links links = Links::follow, qint64 maxBytes = -1);
    ~WholeFile();
    WholeFile(const WholeFile &) = delete;
    WholeFile &operator=(const WholeFile &) = delete;

    [[nodiscard]] Status status() const { return m_status; }
    /// The file's bytes; empty unless status() is read.
    [[nodiscard]] QByteArrayView bytes() const { return {static_cast<const char *>(m_data), qsizetype(m_size)}; }

    /// The stamp of the file that was opened: set when it exists, whether or not it could be read.
    [[nodiscard]] std::optional<FileStamp> stamp() const { return m_stamp; }

private:
    std::optional<FileStamp> m_stamp;
    Status m_status = Status::failed;
    void *m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_mapped = 0; // bytes mapped for m_data; 0 when it is malloc'd or null
};

} // namespace tessera
