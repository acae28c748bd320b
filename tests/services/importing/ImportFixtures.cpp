#include "tests/services/importing/ImportFixtures.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

#include <zip.h>

#include <stdexcept>

namespace tessera {

namespace ImportFixtures {

QByteArray encryptedZip(const QList<ArchiveEntry> &entries, const QString &password)
{
    const auto require = [](bool ok, const char *what) {
        if (!ok)
            throw std::runtime_error(what);
    };
    const QByteArray secret = password.toUtf8();
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    require(buffer != nullptr, "buffer source");
    zip_t *archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    require(archive != nullptr, "open for writing");
    zip_source_keep(buffer);
    for (const auto &[name, bytes] : entries) {
        zip_source_t *data = zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        const zip_int64_t index = zip_file_add(archive, name.toUtf8().constData(), data, ZIP_FL_ENC_UTF_8);
        require(index >= 0, "add entry");
        require(zip_file_set_encryption(archive, zip_uint64_t(index), ZIP_EM_AES_256, secret.constData()) == 0,
                "encryption");
    }
    require(zip_close(archive) == 0, "close");
    zip_stat_t stat;
    zip_stat_init(&stat);
    require(zip_source_stat(buffer, &stat) == 0 && zip_source_open(buffer) == 0, "read back");
    QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
    require(zip_source_read(buffer, bytes.data(), stat.size) == zip_int64_t(stat.size), "read back");
    zip_source_close(buffer);
    zip_source_free(buffer);
    return bytes;
}

QByteArray png(QRgb colour, int size)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace ImportFixtures

} // namespace tessera
