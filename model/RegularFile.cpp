// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/RegularFile.h"

#include <QFile>

#include <sys/stat.h>

namespace tessera {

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

} // namespace tessera
