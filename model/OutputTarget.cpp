// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/OutputTarget.h"

#include "model/DurableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace tessera {

namespace OutputTarget {
namespace {

// Checks a path the user chose, clears away what killed writes left beside it, and then has
// DurableFile replace the file. write() runs these steps in that order and stops at a refusal, so
// a refused path has nothing removed or written. Failures come back as text, an empty one meaning
// success, and describeError() words the errno values for both the checks and the replacement.
const QString cardListName = QStringLiteral("cards.json");

// Follows symbolic links. On false, errno is still that of stat(), and refusal() reads it at once.
bool statOf(const QString &path, struct stat &status)
{
    return ::stat(QFile::encodeName(path).constData(), &status) == 0;
}

// Inode numbers are unique only within one device, so both are compared.
bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

QString quoted(const QString &path)
{
    return QStringLiteral("„%1”").arg(QDir::toNativeSeparators(path));
}

QString folderOf(const QString &path)
{
    return QFileInfo(path).absolutePath();
}

// True when a leftover may go: a regular file that no process holds open. The kernel grants a
// write lease only on a file without any other open descriptor; a file system without leases
// cannot tell, and its leftovers are removed as well.
bool isAbandoned(const QByteArray &native)
{
    // O_NOFOLLOW makes a symbolic link fail here instead of testing its target, and O_NONBLOCK
    // keeps a FIFO from holding up the call.
    const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status
    {
    };
    bool abandoned = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    if (abandoned) {
        // Only the answer matters, so a granted lease is given back at once. Of the failures,
        // EINVAL alone counts as abandoned; after any other the file stays.
        if (::fcntl(fd, F_SETLEASE, F_WRLCK) == 0)
            ::fcntl(fd, F_SETLEASE, F_UNLCK);
        else
            abandoned = errno == EINVAL;
    }
    ::close(fd);
    return abandoned;
}

} // namespace

// The folder is examined first, since its status is needed again to recognise the card list's
// folder.
QString refusal(const QString &path, const QString &dataDirectory)
{
    const QString folder = folderOf(path);
    struct stat folderStatus
    {
    };
    if (!statOf(folder, folderStatus))
        return describeError(path, errno);
    if (!S_ISDIR(folderStatus.st_mode))
        return QStringLiteral("%1 nu este un dosar").arg(quoted(folder));

    struct stat target
    {
    };
    // A path that stat() cannot resolve, such as a new name or a dangling link, counts as not
    // existing and skips the checks on the target.
    const bool exists = statOf(path, target);
    if (exists && S_ISDIR(target.st_mode))
        return describeError(path, EISDIR);
    if (exists && !S_ISREG(target.st_mode))
        return QStringLiteral("%1 nu este un fișier obișnuit").arg(quoted(path));

    // The rename lands on the name in the folder; a hard or symbolic link to the list is refused
    // too, as writing there is surely a slip.
    struct stat dataFolder
    {
    };
    struct stat cardList
    {
    };
    // Judged by name and folder, so the list's path is refused even while no list exists there.
    const bool listFolder = QFileInfo(path).fileName() == cardListName && statOf(dataDirectory, dataFolder)
        && sameFile(folderStatus, dataFolder);
    // Judged by the file itself, which finds a link to the list under another name or in another
    // folder.
    const bool listFile
        = exists && statOf(QDir(dataDirectory).filePath(cardListName), cardList) && sameFile(target, cardList);
    if (listFolder || listFile)
        return QStringLiteral("%1 este lista de carduri a aplicației").arg(quoted(path));

    // Creating and renaming entries needs write and search permission on the folder; the target's
    // own mode plays no part.
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0)
        return describeError(path, errno);
    return {};
}

int removeLeftovers(const QString &path)
{
    const QFileInfo info(path);
    const QString prefix = DurableFile::temporaryPrefix(info.fileName());
    const QDir folder(info.absolutePath());
    int removed = 0;
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        // A name equal to the bare prefix is skipped: a leftover has something after it.
        if (!name.startsWith(prefix) || name.size() == prefix.size())
            continue;
        const QByteArray native = QFile::encodeName(folder.filePath(name));
        // A file that cannot be unlinked is passed over and not counted.
        if (isAbandoned(native) && ::unlink(native.constData()) == 0)
            ++removed;
    }
    return removed;
}

QString describeError(const QString &path, int error)
{
    switch (error) {
    case ENOENT:
    // Both mean that the path to the output breaks off at a folder, so the folder is named, not
    // the file.
    case ENOTDIR:
        return QStringLiteral("dosarul %1 nu există").arg(quoted(folderOf(path)));
    case EACCES:
    case EPERM:
        return QStringLiteral("nu există drept de scriere în dosarul %1").arg(quoted(folderOf(path)));
    case EROFS:
        return QStringLiteral("dosarul %1 este doar pentru citire").arg(quoted(folderOf(path)));
    case EISDIR:
        return QStringLiteral("%1 este un dosar").arg(quoted(path));
    default:
        return DurableFile::describeError(error);
    }
}

QString write(const QString &path, QByteArrayView bytes, unsigned permissions, const QString &dataDirectory)
{
    if (QString refused = refusal(path, dataDirectory); !refused.isEmpty())
        return refused;
    // Done before the replacement creates its own temporary file. How many went is of no interest
    // here.
    removeLeftovers(path);
    return describeError(path, DurableFile::replace(path, bytes, permissions));
}

} // namespace OutputTarget

} // namespace tessera
