// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <variant>

namespace tessera {

/// Reads a ZIP archive held in memory with libzip, for imports: names and sizes are checked when it
/// is opened, entries are inflated only when asked for, never past the size they declare, and never
/// more than the limits allow in all. Encrypted entries (WinZip AES or the older PKWARE scheme) are
/// read with the password given at opening. WinZip AES entries are decrypted here rather than by
/// libzip: their authentication code guards the data, and the CRC, which AE-2 writers (Catima,
/// 7-Zip) leave at 0, is compared only when the archive sets one.
class ZipReader
{
public:
    struct Limits
    {
        qsizetype archiveSize; ///< bytes of the whole archive
        qsizetype entries; ///< number of entries
        qsizetype entrySize; ///< uncompressed bytes of one entry
        qsizetype contentSize; ///< uncompressed bytes of all entries read
    };

    /// The wallet loader's limits: 10 MiB in, 64 entries, 8 MiB per entry, 32 MiB in all.
    [[nodiscard]] static Limits passLimits();
    /// For exports of other apps and bundles of passes: 256 MiB in, 20000 entries, 32 MiB per
    /// entry, 256 MiB read in all.
    [[nodiscard]] static Limits collectionLimits();

    /// The bytes that several readers may inflate together: those of one imported file, read from
    /// its archive and from the archives inside it (the passes of a bundle). Each read takes the
    /// size its entry declares before inflating it. It must outlive the readers given it; one thread.
    class Budget
    {
    public:
        explicit Budget(qsizetype limit)
            : m_limit(limit)
        {
        }
        [[nodiscard]] qsizetype limit() const { return m_limit; }
        [[nodiscard]] qsizetype used() const { return m_used; }
        /// True once a read was refused because the budget would have been passed.
        [[nodiscard]] bool exhausted() const { return m_exhausted; }
        /// The Romanian message of that refusal, naming the limit.
        [[nodiscard]] QString message() const;

    private:
        friend class ZipReader;
        qsizetype m_limit;
        qsizetype m_used = 0;
        bool m_exhausted = false;
    };

    /// Returns true when `bytes` begins as a ZIP archive does ("PK" and a local or end record).
    [[nodiscard]] static bool looksLikeZip(const QByteArray &bytes);

    /// Opens `bytes` (kept by the reader). Returns the reader, or a Romanian message when the
    /// archive is too large, not a readable ZIP, has too many entries, or holds an entry whose name
    /// is empty, absolute, has a backslash, a drive letter, a control character or a ".." part, two
    /// entries of one name, or an entry that declares more than the limit or is compressed with a
    /// method other than stored or deflate. With `budget`, every read also takes from it.
    [[nodiscard]] static std::variant<std::unique_ptr<ZipReader>, QString>
    open(QByteArray bytes, const Limits &limits, const QString &password = {}, Budget *budget = nullptr);

    ~ZipReader();
    ZipReader(const ZipReader &) = delete;
    ZipReader &operator=(const ZipReader &) = delete;

    /// Every entry name, in archive order, folders included (they end in "/").
    [[nodiscard]] QStringList names() const;
    [[nodiscard]] bool contains(const QString &name) const;
    /// The uncompressed size entry `name` declares (read() gives exactly that many bytes or
    /// refuses), or -1 when there is no such entry.
    [[nodiscard]] qsizetype declaredSize(const QString &name) const;
    /// True when any entry is encrypted.
    [[nodiscard]] bool hasEncryptedEntries() const;

    /// Returns the bytes of entry `name`, or a Romanian message: no such entry, a password missing
    /// or wrong, damaged data, a size other than declared, or the limit of all entries read, or the
    /// budget, reached.
    [[nodiscard]] std::variant<QByteArray, QString> read(const QString &name);

    /// The Romanian message read() and open() give when an encrypted entry needs a password.
    [[nodiscard]] static QString passwordNeededMessage();
    /// The Romanian message read() gives for a wrong password.
    [[nodiscard]] static QString wrongPasswordMessage();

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

    ZipReader(QByteArray bytes, Limits limits, QByteArray password, Budget *budget);
    [[nodiscard]] const Entry *find(const QString &name) const;
    [[nodiscard]] std::variant<QByteArray, QString> readWinZipAes(const Entry &entry);

    QByteArray m_bytes;
    Limits m_limits;
    QByteArray m_password;
    Budget *m_budget;
    std::unique_ptr<Archive> m_archive;
    QList<Entry> m_entries;
    QHash<QString, qsizetype> m_index; ///< where each name is in m_entries
    qsizetype m_read = 0;
};

} // namespace tessera
