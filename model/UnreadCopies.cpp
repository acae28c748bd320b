// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/UnreadCopies_p.h"

#include "model/DurableFile.h"
#include "model/WholeFile_p.h"

#include <QDir>
#include <QFile>

#include <cerrno>

namespace tessera {

namespace UnreadCopies {

namespace {

// One line per copy: device, inode, size and modification time in nanoseconds.
constexpr qint64 maxFileBytes = 64 * 1024;

} // namespace

QString fileName()
{
    return QStringLiteral("cards.json.unread-copies");
}

// Parses what save() writes. A malformed line is skipped on its own, so the stamps on the other
// lines still count; a file over maxFileBytes gives an empty list.
QList<FileStamp> load(const QString &directory)
{
    const WholeFile file(QDir(directory).filePath(fileName()), WholeFile::Links::refuse, maxFileBytes);
    QList<FileStamp> stamps;
    if (file.status() != WholeFile::Status::read)
        return stamps;
    for (const QByteArray &line : file.bytes().toByteArray().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // The text ends in '\n', so split() yields an empty last piece; it has one field and is
        // dropped here.
        if (fields.size() != 4)
            continue;
        // A failed conversion returns 0, which could pass for a real value, so each field needs
        // its own flag.
        bool ok[4] = {};
        FileStamp stamp;
        stamp.device = fields.at(0).toULongLong(&ok[0]);
        stamp.inode = fields.at(1).toULongLong(&ok[1]);
        stamp.size = fields.at(2).toLongLong(&ok[2]);
        stamp.modifiedNs = fields.at(3).toLongLong(&ok[3]);
        if (ok[0] && ok[1] && ok[2] && ok[3])
            stamps.append(stamp);
    }
    return stamps;
}

int save(const QString &directory, const QList<FileStamp> &stamps)
{
    const QString path = QDir(directory).filePath(fileName());
    // remove() also fails when there was no file, but then nothing is remembered, as wanted, so
    // that counts as success.
    if (stamps.isEmpty())
        return QFile::remove(path) || !QFile::exists(path) ? 0 : errno;
    QByteArray text;
    // load() tells the fields apart by position only, so their order must match there: device 5,
    // inode 12, size 300 and time 7 become "5 12 300 7".
    for (const FileStamp &stamp : stamps)
        text += QByteArray::number(stamp.device) + ' ' + QByteArray::number(stamp.inode) + ' '
            + QByteArray::number(stamp.size) + ' ' + QByteArray::number(stamp.modifiedNs) + '\n';
    return DurableFile::replace(path, text);
}

} // namespace UnreadCopies

} // namespace tessera
