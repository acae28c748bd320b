// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "archive/ZipLimits.h"
#include "model/Failure.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>

namespace tessera {

/// Reads a ZIP archive held in memory with libzip, under ZipLimits: names and sizes are checked when
/// it is opened, entries are inflated only when asked for, never past the size they declare, and
/// never more than the limits allow in all. Encrypted entries (WinZip AES or the older PKWARE
/// scheme) are read with the password given at opening. WinZip AES entries are decrypted here
/// rather than by libzip: their authentication code guards the data, and the CRC, which AE-2
/// writers (Catima, 7-Zip) leave at 0, is compared only when the archive sets one.
///
/// Failures carry an archive reason of FailureReason. Their detail names what failed: the size of
/// the input ("12 B"), the number of entries, libzip's own message, or an entry's name in double
/// quotes, followed by " – " and libzip's message where libzip gave one (see entryName()).
class ZipReader
{
public:
    /// What several readers may read together: those of one imported file, reading its archive and
    /// the archives inside it (the passes of a bundle). It counts the work itself rather than what
    /// entries declare, since entries whose stored bytes overlap can each declare little and still
    /// make every read go over most of the archive: each read takes, before it starts, one entry and
    /// the bytes it reads from the archive (the entry's stored bytes, encrypted or compressed) plus
    /// the bytes it inflates. It must outlive the readers given it; one thread.
    class Budget
    {
    public:
        explicit Budget(const ZipLimits::Total &limit)
            : m_limit(limit)
        {
        }
        [[nodiscard]] const ZipLimits::Total &limit() const { return m_limit; }
        /// The bytes read and inflated so far.
        [[nodiscard]] qsizetype used() const { return m_used; }
        /// The entries read so far.
        [[nodiscard]] qsizetype entriesRead() const { return m_entries; }
        /// True once a read was refused because the budget would have been passed.
        [[nodiscard]] bool exhausted() const { return m_exhausted; }

    private:
        friend class ZipReader;
        ZipLimits::Total m_limit;
        qsizetype m_used = 0;
        qsizetype m_entries = 0;
        bool m_exhausted = false;
    };

    /// Returns true when `bytes` begins as a ZIP archive does ("PK" and a local or end record).
    [[nodiscard]] static bool looksLikeZip(const QByteArray &bytes);

    /// Opens `bytes` (kept by the reader). Fails with archiveTooLarge, notAnArchive,
    /// truncatedArchive (cut short: too short for its end record, or its directory is missing),
    /// damagedArchive (its directory does not match its entries), tooManyEntries, unsafeName (an
    /// entry name that is empty, absolute, has a backslash, a drive letter, a control character, an
    /// empty, "." or ".." part), duplicateName, unsupportedEntry (compressed other than stored or
    /// deflate, or encrypted by a method libzip does not know) or entryTooLarge. With `budget`,
    /// every read also takes from it.
    [[nodiscard]] static Result<std::unique_ptr<ZipReader>>
    open(QByteArray bytes, const ZipLimits &limits, const QString &password = {}, Budget *budget = nullptr);

    ~ZipReader();
    ZipReader(const ZipReader &) = delete;
    ZipReader &operator=(const ZipReader &) = delete;

    /// Every entry name, in archive order, folders included (they end in "/").
    [[nodiscard]] QStringList names() const;
    [[nodiscard]] bool contains(const QString &name) const;
    /// The uncompressed size entry `name` declares (read() gives exactly that many bytes or
    /// refuses), or -1 when there is no such entry.
    [[nodiscard]] qsizetype declaredSize(const QString &name) const;
    /// True when entry `name` is encrypted.
    [[nodiscard]] bool isEncrypted(const QString &name) const;
    /// True when any entry is encrypted.
    [[nodiscard]] bool hasEncryptedEntries() const;

    /// Returns the bytes of entry `name`, read to its end so that its CRC is checked. Fails with
    /// noSuchEntry, passwordNeeded, contentTooLarge (the limit of all entries read), budgetExhausted
    /// (the budget's bytes or entries),
    /// wrongPassword, undecryptable (a wrong password or damaged encrypted data), unsupportedEntry,
    /// corruptEntry or sizeMismatch.
    [[nodiscard]] Result<QByteArray> read(const QString &name);

    /// Returns the entry name a failure's detail names, or an empty text when it names none.
    [[nodiscard]] static QString entryName(const Failure &failure);

private:
    struct Entry
    {
        quint64 index;
        QString name;
        qsizetype size;
        bool encrypted;
        int aesBits = 0; ///< the key length of a WinZip AES entry, else 0
        bool deflated = false;
        quint64 storedSize = 0; ///< bytes in the archive, with the encryption's salt and codes
        quint32 crc = 0; ///< 0 when the archive sets none
    };
    struct Archive;

    ZipReader(QByteArray bytes, ZipLimits limits, QByteArray password, Budget *budget);
    [[nodiscard]] const Entry *find(const QString &name) const;
    [[nodiscard]] Result<QByteArray> readWinZipAes(const Entry &entry);
    /// What reading `entry` costs the budget: its stored bytes, and its size when it is inflated.
    [[nodiscard]] qsizetype cost(const Entry &entry) const;

    QByteArray m_bytes;
    ZipLimits m_limits;
    QByteArray m_password;
    Budget *m_budget;
    std::unique_ptr<Archive> m_archive;
    QList<Entry> m_entries;
    QHash<QString, qsizetype> m_index; ///< where each name is in m_entries
    qsizetype m_read = 0;
};

} // namespace tessera
