#include "SigningSettings.h"

#include "SigningConfigError.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <sys/stat.h>

namespace {

QString fromFile(const QSettings &file, const QString &key)
{
    const QVariant stored = file.value(key);
    // An INI value with a comma reads back as a list: join it again so it is checked as written.
    return stored.typeId() == QMetaType::QStringList ? stored.toStringList().join(u',')
                                                     : stored.toString();
}

QString pick(const char *environmentVariable, const QSettings &file, const QString &key)
{
    const QString fromEnvironment = qEnvironmentVariable(environmentVariable);
    return fromEnvironment.isEmpty() ? fromFile(file, key) : fromEnvironment;
}

// True when the group or others may read (or write) the file: a file holding the secret must not.
bool isOpenToOthers(const QString &path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    return (status.st_mode & (S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH)) != 0;
}

} // namespace

QString SigningSettings::defaultConfigFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)
           + QStringLiteral("/tessera.conf");
}

SigningSettings SigningSettings::load(const QString &configFile)
{
    const QSettings file(configFile, QSettings::IniFormat);
    const QString secretKey = QStringLiteral("signing/secret");
    if (file.contains(secretKey) && isOpenToOthers(configFile)) {
        throw SigningConfigError(
            QStringLiteral("Fișierul de configurare „%1” conține secretul serviciului de semnare, "
                           "dar poate fi citit și de alți utilizatori. Restrângeți accesul cu "
                           "„chmod 600 %1” și încercați din nou.")
                .arg(QDir::toNativeSeparators(configFile)));
    }

    SigningSettings settings;
    settings.endpoint = pick("TESSERA_SIGNING_ENDPOINT", file, QStringLiteral("signing/endpoint"));
    settings.secret = pick("TESSERA_SIGNING_SECRET", file, secretKey);
    settings.caFile = qEnvironmentVariable("TESSERA_SIGNING_CA");
    if (settings.caFile.isEmpty()) {
        const QString configured = fromFile(file, QStringLiteral("signing/ca"));
        if (!configured.isEmpty())
            settings.caFile = QFileInfo(configFile).dir().absoluteFilePath(configured);
    }
    return settings;
}

SigningSettings SigningSettings::load()
{
    return load(defaultConfigFile());
}
