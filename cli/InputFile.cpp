// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/InputFile_p.h"

#include "cli/CliError_p.h"
#include "cli/CommandLine.h"
#include "model/RegularFile.h"

#include <QFile>

#include <sys/stat.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tessera {

namespace {

QString reasonOf(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("nu există");
    case EACCES:
    case EPERM:
        return QStringLiteral("nu există drept de citire");
    case EISDIR:
        return QStringLiteral("este un dosar");
    case EIO:
        return QStringLiteral("eroare de intrare/ieșire a discului");
    default:
        return QStringLiteral("eroare de sistem %1 (%2)").arg(error).arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

} // namespace

QByteArray readInputFile(const QString &path, const QString &message)
{
    struct stat found
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &found) != 0)
        throw CliError{exitFailed, message.arg(path, reasonOf(errno))};
    if (const auto refused = notRegularFileReason(found))
        throw CliError{exitFailed, message.arg(path, *refused)};
    // Should the name have been replaced by a FIFO since the check, the open does not wait for a
    // writer, and the file is checked again as opened.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw CliError{exitFailed, message.arg(path, reasonOf(errno))};
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw CliError{exitFailed, message.arg(path, reasonOf(EIO))};
    }
    struct stat status
    {
    };
    if (::fstat(fd, &status) != 0)
        throw CliError{exitFailed, message.arg(path, reasonOf(errno))};
    if (const auto refused = notRegularFileReason(status))
        throw CliError{exitFailed, message.arg(path, *refused)};
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw CliError{exitFailed, message.arg(path, reasonOf(EIO))};
    return bytes;
}

} // namespace tessera
