// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/importing/ZipReader.h"

#include "services/importing/WinZipAes_p.h"

#include <zip.h>
#include <zlib.h>

namespace tessera {

namespace {

struct EntryCloser
{
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};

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

QString quoted(const QString &name)
{
    return QStringLiteral("„%1”").arg(name);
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

/// The Romanian words for what libzip found wrong; libzip's own text, in English, follows in
/// parentheses only for the rare causes that have no words here.
QString zipProblem(int code, const char *detail)
{
    switch (code) {
    case ZIP_ER_NOZIP:
        return QStringLiteral("nu este o arhivă ZIP");
    case ZIP_ER_INCONS:
        return QStringLiteral("arhiva ZIP este deteriorată: cuprinsul ei nu se potrivește cu fișierele din ea");
    case ZIP_ER_EOF:
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
        return QStringLiteral("arhiva ZIP este trunchiată");
    case ZIP_ER_MULTIDISK:
        return QStringLiteral("arhiva ZIP este împărțită în mai multe volume, care nu pot fi citite");
    case ZIP_ER_CRC:
        return QStringLiteral("datele nu se potrivesc cu suma lor de control");
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA:
        return QStringLiteral("datele comprimate sunt deteriorate");
    case ZIP_ER_COMPNOTSUPP:
        return QStringLiteral("metoda de comprimare nu este cunoscută");
    case ZIP_ER_ENCRNOTSUPP:
        return QStringLiteral("metoda de criptare nu este cunoscută");
    case ZIP_ER_MEMORY:
        return QStringLiteral("memoria nu ajunge");
    }
    return QStringLiteral("arhiva ZIP nu poate fi citită (%1)").arg(QString::fromUtf8(detail));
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

ZipReader::Limits ZipReader::passLimits()
{
    return {10 * 1024 * 1024, 64, 8 * 1024 * 1024, 32 * 1024 * 1024};
}

ZipReader::Limits ZipReader::collectionLimits()
{
    return {256 * 1024 * 1024, 20000, 32 * 1024 * 1024, 256 * 1024 * 1024};
}

bool ZipReader::looksLikeZip(const QByteArray &bytes)
{
    return bytes.startsWith("PK\x03\x04") || bytes.startsWith("PK\x05\x06");
}

QString ZipReader::passwordNeededMessage()
{
    return QStringLiteral("arhiva este criptată și se deschide doar cu parola ei");
}

QString ZipReader::wrongPasswordMessage()
{
    return QStringLiteral("parola nu este bună");
}

QString ZipReader::Budget::message() const
{
    return QStringLiteral("dezarhivat, fișierul depășește %1 MiB, cât poate avea un fișier importat")
        .arg(m_limit / (1024 * 1024));
}

ZipReader::ZipReader(QByteArray bytes, Limits limits, QByteArray password, Budget *budget)
    : m_bytes(std::move(bytes))
    , m_limits(limits)
    , m_password(std::move(password))
    , m_budget(budget)
    , m_archive(std::make_unique<Archive>())
{
}

ZipReader::~ZipReader() = default;

std::variant<std::unique_ptr<ZipReader>, QString> ZipReader::open(QByteArray bytes, const Limits &limits,
                                                                  const QString &password, Budget *budget)
{
    if (bytes.size() > limits.archiveSize)
        return QStringLiteral("fișierul depășește %1 MiB").arg(limits.archiveSize / (1024 * 1024));
    // The end record alone is 22 bytes; an archive that begins as one but is shorter was cut.
    if (bytes.size() < 22)
        return looksLikeZip(bytes) ? QStringLiteral("arhiva ZIP este trunchiată") : zipProblem(ZIP_ER_NOZIP, "");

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
        const int code = zip_error_code_zip(&error);
        QString message = code == ZIP_ER_EXISTS ? QStringLiteral("un nume apare de două ori în arhivă")
                                                : zipProblem(code, zip_error_strerror(&error));
        // Without its end record, an archive that begins with an entry was cut short or damaged.
        if (code == ZIP_ER_NOZIP && reader->m_bytes.startsWith("PK\x03\x04"))
            message
                = QStringLiteral("arhiva ZIP este trunchiată sau deteriorată: cuprinsul de la sfârșitul ei lipsește");
        zip_error_fini(&error);
        return message;
    }
    zip_error_fini(&error);
    zip_t *zip = reader->m_archive->zip;
    if (!reader->m_password.isEmpty())
        zip_set_default_password(zip, reader->m_password.constData());

    const zip_int64_t count = zip_get_num_entries(zip, 0);
    if (count < 0)
        return zipProblem(ZIP_ER_INCONS, "");
    if (count > limits.entries)
        return QStringLiteral("arhiva are mai mult de %1 de fișiere").arg(limits.entries);
    for (zip_uint64_t index = 0; index < zip_uint64_t(count); ++index) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(zip, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME))
            return zipProblem(ZIP_ER_INCONS, "");
        const QString name = QString::fromUtf8(stat.name);
        if (!isSafeName(name))
            return QStringLiteral("un nume din arhivă are o cale nepermisă sau este gol: ") + quoted(name);
        if (reader->contains(name))
            return QStringLiteral("un nume apare de două ori în arhivă: ") + quoted(name);
        if (!(stat.valid & ZIP_STAT_COMP_METHOD)
            || (stat.comp_method != ZIP_CM_STORE && stat.comp_method != ZIP_CM_DEFLATE))
            return QStringLiteral("un fișier din arhivă este comprimat cu o metodă necunoscută: ") + quoted(name);
        if (!(stat.valid & ZIP_STAT_SIZE) || stat.size > zip_uint64_t(limits.entrySize))
            return QStringLiteral("un fișier din arhivă depășește %1 MiB: ").arg(limits.entrySize / (1024 * 1024))
                + quoted(name);
        const bool encrypted = (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE;
        if (encrypted && zip_encryption_method_supported(stat.encryption_method, 0) != 1)
            return QStringLiteral("un fișier din arhivă este criptat cu o metodă necunoscută: ") + quoted(name);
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

bool ZipReader::hasEncryptedEntries() const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [](const Entry &entry) { return entry.encrypted; });
}

std::variant<QByteArray, QString> ZipReader::read(const QString &name)
{
    const Entry *found = find(name);
    if (!found)
        return QStringLiteral("lipsește ") + quoted(name);
    if (found->encrypted && m_password.isEmpty())
        return passwordNeededMessage();
    if (m_read + found->size > m_limits.contentSize)
        return QStringLiteral("conținutul arhivei depășește %1 MiB").arg(m_limits.contentSize / (1024 * 1024));
    if (m_budget && m_budget->m_used + found->size > m_budget->m_limit) {
        m_budget->m_exhausted = true;
        return m_budget->message();
    }
    // The size is taken before inflating: an entry that turns out damaged has cost as much.
    m_read += found->size;
    if (m_budget)
        m_budget->m_used += found->size;

    if (found->aesBits > 0)
        return readWinZipAes(*found);

    zip_t *zip = m_archive->zip;
    std::unique_ptr<zip_file_t, EntryCloser> file(zip_fopen_index(zip, found->index, 0));
    if (!file) {
        const int code = zip_error_code_zip(zip_get_error(zip));
        if (code == ZIP_ER_WRONGPASSWD)
            return wrongPasswordMessage();
        if (code == ZIP_ER_NOPASSWD)
            return passwordNeededMessage();
        return QStringLiteral("un fișier din arhivă nu poate fi citit: %1: %2")
            .arg(quoted(name), zipProblem(code, zip_strerror(zip)));
    }
    // One byte more than declared is enough to know the entry lies; reading to the end lets libzip
    // check the CRC.
    QByteArray bytes(found->size + 1, Qt::Uninitialized);
    qsizetype received = 0;
    for (;;) {
        const zip_int64_t count = zip_fread(file.get(), bytes.data() + received, zip_uint64_t(bytes.size() - received));
        if (count < 0) {
            if (found->encrypted)
                return wrongPasswordMessage() + QStringLiteral(" sau arhiva este deteriorată");
            return QStringLiteral("un fișier din arhivă este deteriorat: ") + quoted(name);
        }
        if (count == 0)
            break;
        received += qsizetype(count);
        if (received > found->size)
            break;
    }
    if (received != found->size)
        return QStringLiteral("un fișier din arhivă are altă mărime decât cea declarată: ") + quoted(name);
    bytes.truncate(received);
    return bytes;
}

std::variant<QByteArray, QString> ZipReader::readWinZipAes(const Entry &entry)
{
    const QString damaged = QStringLiteral("un fișier din arhivă este deteriorat: ") + quoted(entry.name);
    // An entry cannot hold more bytes than the archive; the check keeps a lying directory from
    // making a large allocation.
    if (entry.storedSize == 0 || entry.storedSize > quint64(m_bytes.size()))
        return damaged;

    // The entry's bytes as stored. libzip 1.7 compares the CRC of a stored (not deflated) entry at
    // its end even in this raw form, so exactly the stored length is read and the end never asked for.
    zip_t *zip = m_archive->zip;
    std::unique_ptr<zip_file_t, EntryCloser> file(zip_fopen_index(zip, entry.index, ZIP_FL_ENCRYPTED));
    if (!file)
        return QStringLiteral("un fișier din arhivă nu poate fi citit: %1: %2")
            .arg(quoted(entry.name), zipProblem(zip_error_code_zip(zip_get_error(zip)), zip_strerror(zip)));
    QByteArray stored(qsizetype(entry.storedSize), Qt::Uninitialized);
    qsizetype received = 0;
    while (received < stored.size()) {
        const zip_int64_t count
            = zip_fread(file.get(), stored.data() + received, zip_uint64_t(stored.size() - received));
        if (count <= 0)
            return damaged;
        received += qsizetype(count);
    }

    auto decrypted = WinZipAes::decrypt(stored, entry.aesBits, m_password);
    if (const auto *failure = std::get_if<WinZipAes::Failure>(&decrypted)) {
        return *failure == WinZipAes::Failure::wrongPassword
            ? wrongPasswordMessage()
            : wrongPasswordMessage() + QStringLiteral(" sau arhiva este deteriorată");
    }
    QByteArray plain = std::get<QByteArray>(std::move(decrypted));
    if (entry.deflated) {
        QByteArray inflated;
        switch (inflateRaw(plain, entry.size, inflated)) {
        case Inflated::ok:
            plain = std::move(inflated);
            break;
        case Inflated::damaged:
            return damaged;
        case Inflated::wrongSize:
            return QStringLiteral("un fișier din arhivă are altă mărime decât cea declarată: ") + quoted(entry.name);
        }
    } else if (plain.size() != entry.size) {
        return QStringLiteral("un fișier din arhivă are altă mărime decât cea declarată: ") + quoted(entry.name);
    }
    // AE-2 writers leave the CRC at 0; the authentication code has already vouched for the data.
    if (entry.crc != 0
        && quint32(crc32(0, reinterpret_cast<const Bytef *>(plain.constData()), uInt(plain.size()))) != entry.crc)
        return damaged;
    return plain;
}

} // namespace tessera
