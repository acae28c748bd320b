#include "PassTrust.h"

#include "SigningSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

// The configured pass CA file, or an empty text when neither the environment nor the file names
// one. The environment wins; a path in the file is taken relative to the file's folder.
QString configuredPassCa(const QString &configFile)
{
    const QString fromEnvironment = qEnvironmentVariable("TESSERA_PASS_CA");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QSettings file(configFile, QSettings::IniFormat);
    const QVariant stored = file.value(QStringLiteral("wallet/passCa"));
    // An INI value with a comma reads back as a list: join it again to get the path as written.
    const QString path
        = stored.typeId() == QMetaType::QStringList ? stored.toStringList().join(u',') : stored.toString();
    return path.isEmpty() ? QString() : QFileInfo(configFile).dir().absoluteFilePath(path);
}

} // namespace

PassTrust PassTrust::system()
{
    return {};
}

PassTrust PassTrust::caFile(QString path)
{
    PassTrust trust;
    trust.m_caFile = std::move(path);
    return trust;
}

PassTrust PassTrust::fromSettings(const QString &configFile)
{
    const QString passCa = configuredPassCa(configFile);
    // Without a pass CA of its own the wallet trusts what the signing service's CA issues: the
    // development signer makes one CA for both its TLS and its pass-signing certificates.
    return caFile(passCa.isEmpty() ? SigningSettings::load(configFile).caFile : passCa);
}

PassTrust PassTrust::fromSettings()
{
    return fromSettings(SigningSettings::defaultConfigFile());
}
