// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/KeptCopy_p.h"

#include "model/DurableFile.h"
#include "model/RegularFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <cerrno>
#include <fcntl.h>

namespace tessera {

namespace {

const QString keptInfix = QStringLiteral(".unreadable-");

bool sameFile(const QString &a, const QString &b)
{
    struct stat first = {};
    struct stat second = {};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0
        && ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev
        && first.st_ino == second.st_ino;
}

bool sameBytes(const QString &a, const QString &b)
{
    QFile first(a);
    QFile second(b);
    if (openRegularFile(first) || openRegularFile(second) || first.size() != second.size())
        return false;
    constexpr qint64 chunk = 64 * 1024;
    while (!first.atEnd()) {
        if (first.read(chunk) != second.read(chunk))
            return false;
    }
    return first.error() == QFileDevice::NoError && second.error() == QFileDevice::NoError;
}

// A copy kept earlier that holds exactly the file's current bytes, or an empty string.
QString earlierCopy(const QString &filePath)
{
    const QFileInfo info(filePath);
    const QDir directory = info.dir();
    const QStringList names = directory.entryList({info.fileName() + keptInfix + u'*'}, QDir::Files | QDir::Hidden);
    for (const QString &name : names) {
        const QString candidate = directory.filePath(name);
        if (sameFile(candidate, filePath) || sameBytes(candidate, filePath))
            return candidate;
    }
    return {};
}

} // namespace

KeptCopy::Result KeptCopy::keep(const QString &filePath)
{
    const QString directory = QFileInfo(filePath).path();
    if (const QString earlier = earlierCopy(filePath); !earlier.isEmpty()) {
        // Synced again: the start that made it may have stopped before its own sync.
        const int error = DurableFile::syncDirectory(directory);
        return {error, error == 0 ? earlier : QString()};
    }
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss"));
    const QString base = filePath + keptInfix + stamp;
    const QByteArray source = QFile::encodeName(filePath);
    for (int attempt = 1; attempt < 1000; ++attempt) {
        const QString keptPath = attempt == 1 ? base : base + u'-' + QString::number(attempt);
        const QByteArray target = QFile::encodeName(keptPath);
        // A hard link keeps the very bytes without reading them, and never replaces an existing name.
        // (Of the file that a symbolic link at filePath points to, not of the link.)
        if (::linkat(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), AT_SYMLINK_FOLLOW) == 0) {
            const int error = DurableFile::syncDirectory(directory);
            return {error, error == 0 ? keptPath : QString()};
        }
        if (errno == EEXIST)
            continue;
        if (errno == ENOENT)
            return {}; // the file is gone; there is nothing left to keep
        // File systems without hard links: copy the bytes instead (copy never overwrites either).
        if (QFileInfo::exists(keptPath))
            continue;
        if (!QFile::copy(filePath, keptPath))
            return {EIO, {}};
        const int error = DurableFile::syncDirectory(directory);
        return {error, error == 0 ? keptPath : QString()};
    }
    return {EEXIST, {}};
}

} // namespace tessera
