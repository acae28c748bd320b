// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/wallet/PassArchive.h"

#include <zip.h>

#include <memory>

namespace tessera {

namespace PassArchive {
namespace {

struct ArchiveCloser
{
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
struct EntryCloser
{
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};
using ArchivePtr = std::unique_ptr<zip_t, ArchiveCloser>;
using EntryPtr = std::unique_ptr<zip_file_t, EntryCloser>;

PassRefusal refusal(PassRefusalReason reason, const QString &name, const char *libraryMessage = nullptr)
{
    QString detail = name.isNull() ? QString() : u'"' + name + u'"';
    if (libraryMessage) {
        if (!detail.isEmpty())
            detail += QStringLiteral(" – ");
        detail += QString::fromUtf8(libraryMessage);
    }
    return {reason, detail};
}

/// Reads the whole entry, at most `declared` + 1 bytes: one byte more than declared is enough to
/// know the entry lies, and reading on to the end lets libzip check the CRC.
std::variant<QByteArray, PassRefusal> readEntry(zip_t *archive, zip_uint64_t index, const QString &name,
                                                qsizetype declared)
{
    EntryPtr file(zip_fopen_index(archive, index, 0));
    if (!file) {
        const int code = zip_error_code_zip(zip_get_error(archive));
        const auto reason = code == ZIP_ER_COMPNOTSUPP || code == ZIP_ER_ENCRNOTSUPP
            ? PassRefusalReason::unsupportedEntry
            : PassRefusalReason::corruptEntry;
        return refusal(reason, name, zip_strerror(archive));
    }
    QByteArray bytes(declared + 1, Qt::Uninitialized);
    qsizetype received = 0;
    for (;;) {
        const zip_int64_t count = zip_fread(file.get(), bytes.data() + received, zip_uint64_t(bytes.size() - received));
        if (count < 0)
            return refusal(PassRefusalReason::corruptEntry, name, zip_file_strerror(file.get()));
        if (count == 0)
            break;
        received += qsizetype(count);
        if (received > declared)
            return refusal(PassRefusalReason::sizeMismatch, name);
    }
    if (received != declared)
        return refusal(PassRefusalReason::sizeMismatch, name);
    bytes.truncate(received);
    return bytes;
}

} // namespace

bool isPlainName(QStringView name)
{
    if (name.isEmpty() || name.contains(u"..") || name.contains(u'/') || name.contains(u'\\'))
        return false;
    if (name == u"." || (name.size() >= 2 && name[1] == u':'))
        return false;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    return true;
}

bool isLocalisationFolder(QStringView name)
{
    if (!name.endsWith(u'/'))
        return false;
    const QStringView folder = name.chopped(1);
    return folder.size() > 6 && folder.endsWith(u".lproj") && isPlainName(folder);
}

bool isPassFileName(QStringView name)
{
    const qsizetype slash = name.indexOf(u'/');
    if (slash < 0)
        return isPlainName(name);
    return isLocalisationFolder(name.first(slash + 1)) && isPlainName(name.sliced(slash + 1));
}

std::variant<QMap<QString, QByteArray>, PassRefusal> read(const QByteArray &bytes)
{
    if (bytes.size() > maxArchiveSize)
        return PassRefusal{PassRefusalReason::archiveTooLarge, QString::number(bytes.size()) + QStringLiteral(" B")};

    // The smallest ZIP is its 22-byte end record; libzip would open nothing at all as an empty archive.
    if (bytes.size() < 22)
        return PassRefusal{PassRefusalReason::notAnArchive, QStringLiteral("%1 B").arg(bytes.size())};

    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    if (!source) {
        const PassRefusal result = refusal(PassRefusalReason::notAnArchive, {}, zip_error_strerror(&error));
        zip_error_fini(&error);
        return result;
    }
    ArchivePtr archive(zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!archive) {
        zip_source_free(source);
        // The consistency check finds two entries of one name before we see the names.
        const auto reason = zip_error_code_zip(&error) == ZIP_ER_EXISTS ? PassRefusalReason::duplicateName
                                                                        : PassRefusalReason::notAnArchive;
        const PassRefusal result = refusal(reason, {}, zip_error_strerror(&error));
        zip_error_fini(&error);
        return result;
    }
    zip_error_fini(&error);

    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count < 0)
        return refusal(PassRefusalReason::notAnArchive, {}, zip_strerror(archive.get()));
    if (count > maxEntries)
        return PassRefusal{PassRefusalReason::tooManyEntries, QString::number(count)};

    // Every name and size is checked before any entry is inflated.
    struct Entry
    {
        zip_uint64_t index;
        QString name;
        qsizetype size;
    };
    QList<Entry> entries;
    qsizetype content = 0;
    for (zip_uint64_t index = 0; index < zip_uint64_t(count); ++index) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive.get(), index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME))
            return refusal(PassRefusalReason::notAnArchive, {}, zip_strerror(archive.get()));
        const QString name = QString::fromUtf8(stat.name);
        const bool folder = isLocalisationFolder(name);
        if (!folder && !isPassFileName(name))
            return refusal(PassRefusalReason::unsafeName, name);
        for (const Entry &seen : std::as_const(entries)) {
            if (seen.name == name)
                return refusal(PassRefusalReason::duplicateName, name);
        }
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
            return refusal(PassRefusalReason::unsupportedEntry, name);
        if (!(stat.valid & ZIP_STAT_COMP_METHOD)
            || (stat.comp_method != ZIP_CM_STORE && stat.comp_method != ZIP_CM_DEFLATE))
            return refusal(PassRefusalReason::unsupportedEntry, name);
        if (!(stat.valid & ZIP_STAT_SIZE) || stat.size > zip_uint64_t(maxEntrySize))
            return refusal(PassRefusalReason::entryTooLarge, name);
        content += qsizetype(stat.size);
        if (content > maxContentSize)
            return refusal(PassRefusalReason::contentTooLarge, name);
        // A folder entry holds nothing: only the files in it are pass content.
        if (folder) {
            if (stat.size != 0)
                return refusal(PassRefusalReason::unsafeName, name);
            continue;
        }
        entries.append({index, name, qsizetype(stat.size)});
    }

    QMap<QString, QByteArray> files;
    for (const Entry &entry : std::as_const(entries)) {
        auto read = readEntry(archive.get(), entry.index, entry.name, entry.size);
        if (auto *refused = std::get_if<PassRefusal>(&read))
            return *refused;
        files.insert(entry.name, std::get<QByteArray>(std::move(read)));
    }
    return files;
}

} // namespace PassArchive

} // namespace tessera
