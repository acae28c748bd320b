// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/RegularFile.h"

#include <QFile>

#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

namespace tessera {

// Judges by file type whether something can be read as input. One check looks at a path without
// opening it; openRegularFile() opens first and asks the descriptor, so its answer holds for the
// very file that is then read.
std::optional<QString> notRegularFileReason(const struct stat &status)
{
    if (S_ISDIR(status.st_mode))
        return QStringLiteral("este un dosar");
    if (!S_ISREG(status.st_mode))
        return QStringLiteral("nu este un fișier obișnuit");
    return std::nullopt;
}

std::optional<QString> notRegularFileReason(const QString &path)
{
    struct stat status
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return notRegularFileReason(status);
}

std::optional<RegularFileRefusal> openRegularFile(QFile &file)
{
    const int fd = ::open(QFile::encodeName(file.fileName()).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return RegularFileRefusal{};
    struct stat status
    {
    };
    std::optional<RegularFileRefusal> refusal;
    // notRegular stays false when a system call or QFile fails, which lets callers tell an error
    // from a wrong kind of file.
    if (::fstat(fd, &status) != 0)
        refusal = RegularFileRefusal{};
    else if (const std::optional<QString> reason = notRegularFileReason(status))
        refusal = RegularFileRefusal{true, *reason};
    else if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        refusal = RegularFileRefusal{};
    // On success `file` owns the descriptor and closes it; a refused one is closed here.
    if (refusal)
        ::close(fd);
    return refusal;
}

} // namespace tessera
