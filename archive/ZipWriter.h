// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>
#include <span>
#include <utility>

namespace tessera {

// Our own writer, as libzip cannot write these headers (it sets flag 0x0004, not 0x0800, made-by 6.3, local time).

/// One file of an archive: its name (at the root or with "/" between folders) and its bytes.
using ZipEntry = std::pair<QString, QByteArray>;

/// The deflate level zipArchive() uses unless told otherwise. A pass is mostly PNG that libpng has
/// already deflated, so higher levels shrink it by little more than level 1 and cost more time
/// (bench/pass measures both).
inline constexpr int defaultZipCompressionLevel = 1;

/// An MS-DOS time and date as ZIP headers store them.
struct DosDateTime
{
    quint16 time = 0;
    quint16 date = 0;
    friend bool operator==(const DosDateTime &, const DosDateTime &) = default;
};

/// Returns `moment` in UTC as MS-DOS time (hour * 2048 + minute * 32 + second / 2) and date
/// ((year - 1980) * 512 + month * 32 + day). The year alone is held within 1980...2099; month, day
/// and time are kept. An invalid moment gives 1980-01-01 00:00:00.
[[nodiscard]] DosDateTime dosDateTime(const QDateTime &moment);

/// Returns a ZIP archive holding `files` in their order, all at the root, built entirely in memory.
/// Each entry is a raw deflate stream (method 8) at `compressionLevel` (0...9); version needed 20;
/// flags 0x0800 (UTF-8 names, no data descriptor); `modified` as DOS time and date; CRC-32 and both
/// sizes in the local header; no extra fields or comments; made by 0x0315 (UNIX, 2.1); external
/// attributes of a regular file with mode 0644; no ZIP64, no archive comment.
/// Throws std::length_error when a name is longer than 65535 bytes in UTF-8, there are more than
/// 65535 files, or a size or offset does not fit 32 bits (a ZIP without ZIP64 cannot hold them);
/// throws std::bad_alloc when zlib runs out of memory. Nothing else fails.
[[nodiscard]] QByteArray zipArchive(std::span<const ZipEntry> files, const QDateTime &modified,
                                    int compressionLevel = defaultZipCompressionLevel);

/// Writes the archive that zipArchive() makes one entry at a time, so that the entries known early can be
/// deflated while the others are still being made. Not thread-safe; may move between threads.
class ZipWriter
{
public:
    /// Every entry gets `modified` as DOS time and date and is deflated at `compressionLevel`.
    explicit ZipWriter(const QDateTime &modified, int compressionLevel = defaultZipCompressionLevel);
    ~ZipWriter();
    ZipWriter(ZipWriter &&) noexcept;
    ZipWriter &operator=(ZipWriter &&) noexcept;

    /// Reserves room for an archive of about `bytes` bytes.
    void reserve(qint64 bytes);

    /// Appends the entry `name` with `bytes`. Entries whose bytes equal an earlier entry's are
    /// deflated once. Throws as zipArchive() does; the writer is then unusable.
    void add(const QString &name, const QByteArray &bytes);

    /// Writes the central directory and returns the archive; the writer is then empty. Throws
    /// std::length_error when the archive outgrows 32-bit offsets.
    [[nodiscard]] QByteArray finish();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

/// Returns a generous estimate of the size of zipArchive(files), for reserving memory.
[[nodiscard]] qint64 zipSizeEstimate(std::span<const ZipEntry> files);

/// zipArchive() with the current time as modification time.
[[nodiscard]] QByteArray zipArchive(std::span<const ZipEntry> files);

} // namespace tessera
