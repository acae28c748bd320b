// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/signing/SigningSecretFile.h"

#include "model/DurableFile.h"
#include "services/signing/SigningConfigError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <cerrno>

namespace tessera {

namespace SigningSecretFile {

namespace {

// Far more than a secret: a larger file is not one.
constexpr qint64 maximumSize = 4096;

} // namespace

// The secret sits beside the configuration file: "/a/tessera.conf" gives "/a/signing-secret".
QString pathFor(const QString &configFile)
{
    return QFileInfo(configFile).dir().absoluteFilePath(QStringLiteral("signing-secret"));
}

bool isOpenToOthers(const QString &path)
{
    struct stat status
    {
    };
    // A file that cannot be examined, such as a missing one, counts as not open.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    // Mode 0640 is open through its group read bit, 0600 is not; execute bits are ignored.
    return (status.st_mode & (S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH)) != 0;
}

QString firstLine(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Trimming also drops the carriage return of a "\r\n" line end.
    return QString::fromUtf8(file.read(maximumSize)).section(u'\n', 0, 0).trimmed();
}

QString read(const QString &path)
{
    const QString secret = firstLine(path);
    // A missing, unreadable or blank file gives an empty secret without a permission complaint.
    if (!secret.isEmpty() && isOpenToOthers(path)) {
        throw SigningConfigError(QStringLiteral("Fișierul „%1” conține secretul serviciului de semnare, dar poate fi "
                                                "citit și de alți utilizatori. Restrângeți accesul cu „chmod 600 %1” "
                                                "și încercați din nou.")
                                     .arg(QDir::toNativeSeparators(path)));
    }
    return secret;
}

int write(const QString &path, const QString &secret)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo::exists(folder)) {
        // EACCES stands in when errno is 0, so that a failed mkpath() never returns 0.
        if (!QDir().mkpath(folder))
            return errno != 0 ? errno : EACCES;
        // Only a folder created here is narrowed to its owner; an existing one keeps its
        // permissions.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Mode 0600 passes the check in read(), and firstLine() drops the added newline again.
    return DurableFile::replace(path, QByteArray(secret.toUtf8() + '\n'), 0600);
}

bool remove(const QString &path)
{
    // A file that is already absent counts as removed.
    return QFile::remove(path) || !QFileInfo::exists(path);
}

} // namespace SigningSecretFile

} // namespace tessera
