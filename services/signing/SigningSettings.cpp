// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/signing/SigningSettings.h"

#include "model/SettingsReader.h"
#include "services/signing/SigningConfigError.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace tessera {

namespace {

// True when the group or others may read (or write) the file: a file holding the secret must not.
bool isOpenToOthers(const QString &path)
{
    struct stat status
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    return (status.st_mode & (S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH)) != 0;
}

} // namespace

SigningSettings SigningSettings::load(const QString &configFile)
{
    const SettingsReader reader(configFile);
    const QString secretKey = QStringLiteral("signing/secret");
    if (reader.fileHas(secretKey) && isOpenToOthers(configFile)) {
        throw SigningConfigError(QStringLiteral("Fișierul de configurare „%1” conține secretul serviciului de semnare, "
                                                "dar poate fi citit și de alți utilizatori. Restrângeți accesul cu "
                                                "„chmod 600 %1” și încercați din nou.")
                                     .arg(QDir::toNativeSeparators(configFile)));
    }

    SigningSettings settings;
    settings.endpoint = reader.value("TESSERA_SIGNING_ENDPOINT", QStringLiteral("signing/endpoint"));
    settings.secret = reader.value("TESSERA_SIGNING_SECRET", secretKey);
    settings.caFile = reader.filePath("TESSERA_SIGNING_CA", QStringLiteral("signing/ca"));
    return settings;
}

SigningSettings SigningSettings::load()
{
    return load(settingsFilePath());
}

} // namespace tessera
