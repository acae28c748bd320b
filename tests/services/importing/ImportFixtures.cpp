#include "tests/services/importing/ImportFixtures.h"

#include <QFile>

namespace tessera {

namespace ImportFixtures {

QByteArray encryptedZip(const QList<ArchiveEntry> &entries, const QString &password)
{
    return PassFixtures::zipArchive(entries, password);
}

QByteArray png(QRgb colour, int size)
{
    return PassFixtures::smallPng(colour, size, size);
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
