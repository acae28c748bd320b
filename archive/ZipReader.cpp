// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "archive/ZipReader.h"

#include "archive/ArchiveLog_p.h"
#include "archive/WinZipAes_p.h"

#include <zip.h>
#include <zlib.h>

#include <algorithm>

namespace tessera {

namespace {

using R = FailureReason;

struct EntryCloser
{
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};

/// The detail of a failure about one entry: its name in double quotes, then libzip's message.
QString entryDetail(const QString &name, const char *libraryMessage = nullptr)
{
    QString detail = u'"' + name + u'"';
    if (libraryMessage)
        detail += QStringLiteral(" – ") + QString::fromUtf8(libraryMessage);
    return detail;
}

/// Every refusal of the reader passes here, so that a refused archive leaves a trace in the log.
Failure refusal(FailureReason reason, const QString &detail = {})
{
    qCDebug(lcArchive).noquote() << "refused:" << failureCode(reason) << detail;
    return {reason, detail};
}

Failure entryRefusal(FailureReason reason, const QString &name, const char *libraryMessage = nullptr)
{
    return refusal(reason, entryDetail(name, libraryMessage));
}

Failure sizeRefusal(FailureReason reason, qsizetype size)
{
    return refusal(reason, QStringLiteral("%1 B").arg(size));
}

bool isSafeName(const QString &name)
{
    if (name.isEmpty() || name.startsWith(u'/') || name.contains(u'\\'))
        return false;
    if (name.size() >= 2 && name[1] == u':')
        return false;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    const QStringList parts = name.split(u'/');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // Only a folder entry may end in "/" (its last part is then empty).
        if (parts.at(i) == u".." || parts.at(i) == u"." || (parts.at(i).isEmpty() && i + 1 < parts.size()))
            return false;
    }
    return true;
}

int aesKeyBits(zip_uint16_t method)
{
    switch (method) {
    case ZIP_EM_AES_128:
        return 128;
    case ZIP_EM_AES_192:
        return 192;
    case ZIP_EM_AES_256:
        return 256;
    }
    return 0;
}

/// The reason for libzip's failure to open an archive.
FailureReason openFailure(int code, const QByteArray &bytes)
{
    switch (code) {
    case ZIP_ER_EXISTS:
        return R::duplicateName; // the consistency check finds two entries of one name
    case ZIP_ER_INCONS:
        return R::damagedArchive;
    case ZIP_ER_EOF:
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
        return R::truncatedArchive;
    case ZIP_ER_NOZIP:
        // Without its end record, an archive that begins with an entry was cut short.
        return bytes.startsWith("PK\x03\x04") ? R::truncatedArchive : R::notAnArchive;
    }
    return R::notAnArchive;
}

enum class Inflated { ok, damaged, wrongSize };

/// Inflates raw deflate data into exactly `size` bytes: one byte more than declared is enough to
/// know the entry lies, so no more is ever made.
Inflated inflateRaw(QByteArrayView deflated, qsizetype size, QByteArray &out)
{
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return Inflated::damaged;
    out = QByteArray(size + 1, Qt::Uninitialized);
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    // zlib reads the input without changing it; its pointer is not const unless ZLIB_CONST is set.
    stream.next_in = const_cast<Bytef *>(reinterpret_cast<const Bytef *>(deflated.data()));
    stream.avail_in = uInt(deflated.size());
    const int result = inflate(&stream, Z_FINISH);
    const qsizetype made = qsizetype(stream.total_out);
    inflateEnd(&stream);
    if (made > size)
        return Inflated::wrongSize;
    if (result != Z_STREAM_END)
        return Inflated::damaged;
    if (made != size)
        return Inflated::wrongSize;
    out.truncate(made);
    return Inflated::ok;
}

} // namespace

struct ZipReader::Archive
{
    zip_t *zip = nullptr;
    ~Archive()
    {
        if (zip)
            zip_discard(zip);
    }
};

bool ZipReader::looksLikeZip(const QByteArray &bytes)
{
    return bytes.startsWith("PK\x03\x04") || bytes.startsWith("PK\x05\x06");
}

QString ZipReader::entryName(const Failure &failure)
{
    const QString &detail = failure.detail;
    if (!detail.startsWith(u'"'))
        return {};
    const qsizetype message = detail.indexOf(QStringLiteral("\" – "), 1);
    if (message > 0)
        return detail.sliced(1, message - 1);
    return detail.size() >= 2 && detail.endsWith(u'"') ? detail.sliced(1, detail.size() - 2) : QString();
}

ZipReader::ZipReader(QByteArray bytes, ZipLimits limits, QByteArray password, Budget *budget)
    : m_bytes(std::move(bytes))
    , m_limits(limits)
    , m_password(std::move(password))
    , m_budget(budget)
    , m_archive(std::make_unique<Archive>())
{
}

ZipReader::~ZipReader() = default;

Result<std::unique_ptr<ZipReader>> ZipReader::open(QByteArray bytes, const ZipLimits &limits, const QString &password,
                                                   Budget *budget)
{
    if (bytes.size() > limits.archiveSize)
        return sizeRefusal(R::archiveTooLarge, bytes.size());
    // The smallest ZIP is its 22-byte end record (libzip would open less as an empty archive); one
    // that begins as an archive but is shorter was cut.
    if (bytes.size() < 22)
        return sizeRefusal(looksLikeZip(bytes) ? R::truncatedArchive : R::notAnArchive, bytes.size());

    std::unique_ptr<ZipReader> reader(new ZipReader(std::move(bytes), limits, password.toUtf8(), budget));
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source
        = zip_source_buffer_create(reader->m_bytes.constData(), zip_uint64_t(reader->m_bytes.size()), 0, &error);
    if (source)
        reader->m_archive->zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!reader->m_archive->zip) {
        if (source)
            zip_source_free(source);
        const Failure failure = refusal(openFailure(zip_error_code_zip(&error), reader->m_bytes),
                                        QString::fromUtf8(zip_error_strerror(&error)));
        zip_error_fini(&error);
        return failure;
    }
    zip_error_fini(&error);
    zip_t *zip = reader->m_archive->zip;
    if (!reader->m_password.isEmpty())
        zip_set_default_password(zip, reader->m_password.constData());

    const zip_int64_t count = zip_get_num_entries(zip, 0);
    if (count < 0)
        return refusal(R::damagedArchive, QString::fromUtf8(zip_strerror(zip)));
    if (count > limits.entries)
        return refusal(R::tooManyEntries, QString::number(count));
    // Every name and size is checked before any entry is inflated.
    for (zip_uint64_t index = 0; index < zip_uint64_t(count); ++index) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(zip, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME))
            return refusal(R::damagedArchive, QString::fromUtf8(zip_strerror(zip)));
        const QString name = QString::fromUtf8(stat.name);
        if (!isSafeName(name))
            return entryRefusal(R::unsafeName, name);
        if (reader->contains(name))
            return entryRefusal(R::duplicateName, name);
        if (!(stat.valid & ZIP_STAT_COMP_METHOD)
            || (stat.comp_method != ZIP_CM_STORE && stat.comp_method != ZIP_CM_DEFLATE))
            return entryRefusal(R::unsupportedEntry, name);
        if (!(stat.valid & ZIP_STAT_SIZE) || stat.size > zip_uint64_t(limits.entrySize))
            return entryRefusal(R::entryTooLarge, name);
        const bool encrypted = (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE;
        if (encrypted && zip_encryption_method_supported(stat.encryption_method, 0) != 1)
            return entryRefusal(R::unsupportedEntry, name);
        Entry entry{index, name, qsizetype(stat.size), encrypted};
        entry.aesBits = encrypted ? aesKeyBits(stat.encryption_method) : 0;
        entry.deflated = stat.comp_method == ZIP_CM_DEFLATE;
        entry.storedSize = (stat.valid & ZIP_STAT_COMP_SIZE) ? stat.comp_size : 0;
        entry.crc = (stat.valid & ZIP_STAT_CRC) ? stat.crc : 0;
        reader->m_index.insert(name, reader->m_entries.size());
        reader->m_entries.append(entry);
    }
    return reader;
}

QStringList ZipReader::names() const
{
    QStringList names;
    for (const Entry &entry : m_entries)
        names.append(entry.name);
    return names;
}

const ZipReader::Entry *ZipReader::find(const QString &name) const
{
    const auto found = m_index.constFind(name);
    return found == m_index.cend() ? nullptr : &m_entries.at(*found);
}

bool ZipReader::contains(const QString &name) const
{
    return find(name) != nullptr;
}

qsizetype ZipReader::declaredSize(const QString &name) const
{
    const Entry *entry = find(name);
    return entry ? entry->size : -1;
}

bool ZipReader::isEncrypted(const QString &name) const
{
    const Entry *entry = find(name);
    return entry && entry->encrypted;
}

bool ZipReader::hasEncryptedEntries() const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [](const Entry &entry) { return entry.encrypted; });
}

Result<QByteArray> ZipReader::read(const QString &name)
{
    const Entry *found = find(name);
    if (!found)
        return entryRefusal(R::noSuchEntry, name);
    if (found->encrypted && m_password.isEmpty())
        return entryRefusal(R::passwordNeeded, name);
    if (m_read + found->size > m_limits.contentSize)
        return entryRefusal(R::contentTooLarge, name);
    const qsizetype work = cost(*found);
    if (m_budget
        && (m_budget->m_used + work > m_budget->m_limit.bytes || m_budget->m_entries + 1 > m_budget->m_limit.entries)) {
        m_budget->m_exhausted = true;
        return entryRefusal(R::budgetExhausted, name);
    }
    // Taken before reading: an entry that turns out damaged has cost as much.
    m_read += found->size;
    if (m_budget) {
        m_budget->m_used += work;
        ++m_budget->m_entries;
    }

    if (found->aesBits > 0)
        return readWinZipAes(*found);

    zip_t *zip = m_archive->zip;
    std::unique_ptr<zip_file_t, EntryCloser> file(zip_fopen_index(zip, found->index, 0));
    if (!file) {
        switch (zip_error_code_zip(zip_get_error(zip))) {
        case ZIP_ER_WRONGPASSWD:
            return entryRefusal(R::wrongPassword, name);
        case ZIP_ER_NOPASSWD:
            return entryRefusal(R::passwordNeeded, name);
        case ZIP_ER_COMPNOTSUPP:
        case ZIP_ER_ENCRNOTSUPP:
            return entryRefusal(R::unsupportedEntry, name, zip_strerror(zip));
        }
        return entryRefusal(R::corruptEntry, name, zip_strerror(zip));
    }
    // One byte more than declared is enough to know the entry lies; reading to the end lets libzip
    // check the CRC.
    QByteArray bytes(found->size + 1, Qt::Uninitialized);
    qsizetype received = 0;
    for (;;) {
        const zip_int64_t count = zip_fread(file.get(), bytes.data() + received, zip_uint64_t(bytes.size() - received));
        if (count < 0) {
            return found->encrypted ? entryRefusal(R::undecryptable, name, zip_file_strerror(file.get()))
                                    : entryRefusal(R::corruptEntry, name, zip_file_strerror(file.get()));
        }
        if (count == 0)
            break;
        received += qsizetype(count);
        if (received > found->size)
            break;
    }
    if (received != found->size)
        return entryRefusal(R::sizeMismatch, name);
    bytes.truncate(received);
    return bytes;
}

qsizetype ZipReader::cost(const Entry &entry) const
{
    // A directory that declares more stored bytes than the archive holds cannot make a read go
    // further than the archive's end.
    const qsizetype stored = qsizetype(std::min(entry.storedSize, quint64(m_bytes.size())));
    return stored + (entry.deflated ? entry.size : 0);
}

Result<QByteArray> ZipReader::readWinZipAes(const Entry &entry)
{
    // An entry cannot hold more bytes than the archive; the check keeps a lying directory from
    // making a large allocation.
    if (entry.storedSize == 0 || entry.storedSize > quint64(m_bytes.size()))
        return entryRefusal(R::corruptEntry, entry.name);

    // The entry's bytes as stored. libzip 1.7 compares the CRC of a stored (not deflated) entry at
    // its end even in this raw form, so exactly the stored length is read and the end never asked for.
    zip_t *zip = m_archive->zip;
    std::unique_ptr<zip_file_t, EntryCloser> file(zip_fopen_index(zip, entry.index, ZIP_FL_ENCRYPTED));
    if (!file)
        return entryRefusal(R::corruptEntry, entry.name, zip_strerror(zip));
    QByteArray stored(qsizetype(entry.storedSize), Qt::Uninitialized);
    qsizetype received = 0;
    while (received < stored.size()) {
        const zip_int64_t count
            = zip_fread(file.get(), stored.data() + received, zip_uint64_t(stored.size() - received));
        if (count <= 0)
            return entryRefusal(R::corruptEntry, entry.name);
        received += qsizetype(count);
    }

    auto decrypted = WinZipAes::decrypt(stored, entry.aesBits, m_password);
    if (const auto *failure = std::get_if<WinZipAes::Failure>(&decrypted)) {
        return entryRefusal(*failure == WinZipAes::Failure::wrongPassword ? R::wrongPassword : R::undecryptable,
                            entry.name);
    }
    QByteArray plain = std::get<QByteArray>(std::move(decrypted));
    if (entry.deflated) {
        QByteArray inflated;
        switch (inflateRaw(plain, entry.size, inflated)) {
        case Inflated::ok:
            plain = std::move(inflated);
            break;
        case Inflated::damaged:
            return entryRefusal(R::corruptEntry, entry.name);
        case Inflated::wrongSize:
            return entryRefusal(R::sizeMismatch, entry.name);
        }
    } else if (plain.size() != entry.size) {
        return entryRefusal(R::sizeMismatch, entry.name);
    }
    // AE-2 writers leave the CRC at 0; the authentication code has already vouched for the data.
    if (entry.crc != 0
        && quint32(crc32(0, reinterpret_cast<const Bytef *>(plain.constData()), uInt(plain.size()))) != entry.crc)
        return entryRefusal(R::corruptEntry, entry.name);
    return plain;
}

} // namespace tessera
