// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/DurableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <sys/stat.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tessera {

namespace DurableFile {
namespace {

// Replaces files so that a reader finds either the old contents or the new, never a part.
// replace() writes a temporary file beside the target, flushes it, renames it over the target and
// then syncs the folder; that order is what makes the result survive a crash. The rename would
// replace a symbolic link itself, so a link is kept only if the path has gone through linkTarget()
// first. Failures travel as errno values, 0 meaning success, and describeError() words them in
// Romanian.
int writeAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        // A write may take fewer bytes than asked, so the loop advances by what was written; one
        // call asks for at most 1 GiB.
        const ssize_t written = ::write(fd, data, size_t(std::min<qsizetype>(size, 1 << 30)));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += written;
        size -= written;
    }
    return 0;
}

} // namespace

QString linkTarget(const QString &path)
{
    QString target = QFileInfo(path).absoluteFilePath();
    // As many links as the kernel itself follows before it gives up with ELOOP.
    for (int hops = 0; hops < 40; ++hops) {
        const QFileInfo info(target);
        if (!info.isSymLink())
            return target;
        const QByteArray native = QFile::encodeName(target);
        QByteArray pointsTo(4096, Qt::Uninitialized);
        const ssize_t length = ::readlink(native.constData(), pointsTo.data(), size_t(pointsTo.size()));
        // A completely filled buffer may hold a cut-off target, so it counts as a failure and the
        // caller gets its own path back.
        if (length <= 0 || length >= pointsTo.size())
            return path;
        pointsTo.truncate(length);
        // A relative link is relative to the folder that holds it.
        target = QFileInfo(info.absoluteDir(), QFile::decodeName(pointsTo)).absoluteFilePath();
    }
    // Reached by a loop of links or a chain that is too long.
    return path;
}

QString temporaryPrefix(const QString &fileName)
{
    return u'.' + fileName + QStringLiteral(".tmp-");
}

int syncDirectory(const QString &directory)
{
    const QByteArray native = QFile::encodeName(directory);
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    // errno is saved before close(), which could overwrite it.
    const int result = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return result;
}

// The producer holds only a view of the bytes, which is enough because it runs before this call
// returns.
int replace(const QString &path, QByteArrayView bytes, unsigned permissions)
{
    return replace(
        path, [bytes](const Append &append) { return append(bytes); }, permissions);
}

int replace(const QString &path, const std::function<int(const Append &)> &produce, unsigned permissions,
            FileStamp *written)
{
    const QFileInfo info(path);
    const QString directory = info.absolutePath();
    // The same folder means the same file system in the ordinary case, which rename() needs.
    const QString temporary = directory + u'/' + temporaryPrefix(info.fileName())
        + QString::number(QRandomGenerator::system()->generate64(), 16);
    const QByteArray nativeTemporary = QFile::encodeName(temporary);
    const QByteArray nativePath = QFile::encodeName(info.absoluteFilePath());

    // O_EXCL refuses a name that exists, so a failure here returns without unlinking a file this
    // call did not create.
    const int fd = ::open(nativeTemporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, permissions);
    if (fd < 0)
        return errno;
    int error = produce([fd](QByteArrayView piece) { return writeAll(fd, piece.data(), piece.size()); });
    // Flushed before the rename; otherwise a crash could leave the final name on incomplete data.
    if (error == 0 && ::fdatasync(fd) != 0)
        error = errno;
    // Taken from the open file: the rename keeps its inode, size and modification time, and no
    // other writer can slip in between.
    struct stat status
    {
    };
    if (error == 0 && written && ::fstat(fd, &status) != 0)
        error = errno;
    // The descriptor is closed on failure too, but the first error is the one reported.
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(nativeTemporary.constData(), nativePath.constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(nativeTemporary.constData());
        return error;
    }
    // Filled in only once the rename has succeeded; on an earlier failure the caller's stamp is
    // unchanged.
    if (written)
        *written = FileStamp::fromStatus(status);
    // An error from here comes after the rename: the path already holds the new contents although
    // the result is not 0.
    return syncDirectory(directory);
}

QString describeError(int error)
{
    switch (error) {
    case 0:
        return QString();
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("discul este plin");
    case EFBIG:
        return QStringLiteral("fișierul depășește mărimea permisă");
    case EACCES:
    case EPERM:
        return QStringLiteral("nu există drept de scriere în dosarul datelor");
    case EROFS:
        return QStringLiteral("dosarul datelor este doar pentru citire");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("dosarul datelor nu există");
    case EIO:
        return QStringLiteral("eroare de intrare/ieșire a discului");
    default:
        // Codes without a wording of their own keep their number and the system's text.
        return QStringLiteral("eroare de sistem %1 (%2)").arg(error).arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

} // namespace DurableFile

} // namespace tessera
