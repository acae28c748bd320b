#include "tests/services/importing/ImportFixtures.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

namespace tessera {

namespace ImportFixtures {

QByteArray encryptedZip(const QList<ArchiveEntry> &entries, const QString &password)
{
    return PassFixtures::zipArchive(entries, password);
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
