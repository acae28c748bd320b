// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtGlobal>

namespace tessera {

/// What the ZIP reader accepts, so that a hostile archive cannot make it allocate or inflate more.
struct ZipLimits
{
    qsizetype archiveSize; ///< bytes of the whole archive
    qsizetype entries; ///< number of entries
    qsizetype entrySize; ///< uncompressed bytes of one entry
    qsizetype contentSize; ///< uncompressed bytes of all entries read

    /// A wallet pass: 10 MiB in, 64 entries, 8 MiB per entry, 32 MiB in all.
    [[nodiscard]] static constexpr ZipLimits pass() { return {10 * mebibyte, 64, 8 * mebibyte, 32 * mebibyte}; }

    /// Exports of other apps and bundles of passes: 256 MiB in, 20000 entries, 32 MiB per entry,
    /// 256 MiB read in all.
    [[nodiscard]] static constexpr ZipLimits collection()
    {
        return {256 * mebibyte, 20000, 32 * mebibyte, 256 * mebibyte};
    }

    /// What all the reads of one imported file may cost together, across its archive and the
    /// archives inside it (the passes of a bundle), as ZipReader::Budget counts it.
    struct Total
    {
        qsizetype bytes; ///< bytes read from the archives as stored, plus bytes inflated
        qsizetype entries; ///< entries read
    };

    /// One imported file: 512 MiB read and inflated, what an archive within collection() costs when
    /// each of its stored bytes is read once and all it may hold is inflated; and 20000 entries read.
    [[nodiscard]] static constexpr Total importedFile()
    {
        return {collection().archiveSize + collection().contentSize, collection().entries};
    }

    /// Returns `bytes` in whole MiB, as messages that name a limit give it.
    [[nodiscard]] static constexpr qsizetype inMebibytes(qsizetype bytes) { return bytes / mebibyte; }

    static constexpr qsizetype mebibyte = 1024 * 1024;
};

} // namespace tessera
