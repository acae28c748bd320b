#include "services/importing/ZipReader.h"

#include <zip.h>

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

ZipReader::ZipReader(QByteArray bytes, Limits limits, QByteArray password)
    : m_bytes(std::move(bytes))
    , m_limits(limits)
    , m_password(std::move(password))
    , m_archive(std::make_unique<Archive>())
{
}

ZipReader::~ZipReader() = default;

std::variant<std::unique_ptr<ZipReader>, QString> ZipReader::open(QByteArray bytes, const Limits &limits,
                                                                  const QString &password)
{
    if (bytes.size() > limits.archiveSize)
        return QStringLiteral("fișierul depășește %1 MiB").arg(limits.archiveSize / (1024 * 1024));
    if (bytes.size() < 22)
        return QStringLiteral("nu este o arhivă ZIP lizibilă");

    std::unique_ptr<ZipReader> reader(new ZipReader(std::move(bytes), limits, password.toUtf8()));
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source
        = zip_source_buffer_create(reader->m_bytes.constData(), zip_uint64_t(reader->m_bytes.size()), 0, &error);
    if (source)
        reader->m_archive->zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!reader->m_archive->zip) {
        if (source)
            zip_source_free(source);
        const bool duplicate = zip_error_code_zip(&error) == ZIP_ER_EXISTS;
        const QString detail = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        return duplicate ? QStringLiteral("un nume apare de două ori în arhivă")
                         : QStringLiteral("nu este o arhivă ZIP lizibilă (%1)").arg(detail);
    }
    zip_error_fini(&error);
    zip_t *zip = reader->m_archive->zip;
    if (!reader->m_password.isEmpty())
        zip_set_default_password(zip, reader->m_password.constData());

    const zip_int64_t count = zip_get_num_entries(zip, 0);
    if (count < 0)
        return QStringLiteral("nu este o arhivă ZIP lizibilă");
    if (count > limits.entries)
        return QStringLiteral("arhiva are mai mult de %1 de fișiere").arg(limits.entries);
    for (zip_uint64_t index = 0; index < zip_uint64_t(count); ++index) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(zip, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME))
            return QStringLiteral("nu este o arhivă ZIP lizibilă");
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
        reader->m_entries.append({index, name, qsizetype(stat.size), encrypted});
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

bool ZipReader::contains(const QString &name) const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry &entry) { return entry.name == name; });
}

bool ZipReader::hasEncryptedEntries() const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [](const Entry &entry) { return entry.encrypted; });
}

std::variant<QByteArray, QString> ZipReader::read(const QString &name)
{
    const auto found
        = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry &entry) { return entry.name == name; });
    if (found == m_entries.end())
        return QStringLiteral("lipsește ") + quoted(name);
    if (found->encrypted && m_password.isEmpty())
        return passwordNeededMessage();
    if (m_read + found->size > m_limits.contentSize)
        return QStringLiteral("conținutul arhivei depășește %1 MiB").arg(m_limits.contentSize / (1024 * 1024));

    zip_t *zip = m_archive->zip;
    std::unique_ptr<zip_file_t, EntryCloser> file(zip_fopen_index(zip, found->index, 0));
    if (!file) {
        const int code = zip_error_code_zip(zip_get_error(zip));
        if (code == ZIP_ER_WRONGPASSWD)
            return wrongPasswordMessage();
        if (code == ZIP_ER_NOPASSWD)
            return passwordNeededMessage();
        return QStringLiteral("un fișier din arhivă nu poate fi citit: %1 (%2)")
            .arg(quoted(name), QString::fromUtf8(zip_strerror(zip)));
    }
    // One byte more than declared is enough to know the entry lies; reading to the end lets libzip
    // check the CRC (and, for AES, the authentication code).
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
    m_read += received;
    return bytes;
}

} // namespace tessera
