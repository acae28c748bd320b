// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/signing/SigningSettingsFile.h"

#include "model/SettingsReader.h"
#include "services/signing/SigningLog_p.h"
#include "services/signing/SigningSecretFile.h"
#include "services/signing/SigningSecretStore.h"
#include "services/signing/SigningSettingsKeys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <atomic>

namespace tessera {

namespace SigningSettingsFile {

namespace {

std::atomic<unsigned> changes{0};

bool makeFolder(const QString &configFile)
{
    const QString folder = QFileInfo(configFile).absolutePath();
    if (QFileInfo::exists(folder))
        return true;
    if (!QDir().mkpath(folder))
        return false;
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return true;
}

void setOrRemove(QSettings &file, const QString &key, const QString &value)
{
    if (value.trimmed().isEmpty())
        file.remove(key);
    else
        file.setValue(key, value.trimmed());
}

// Writes where the secret is into tessera.conf, and drops the file's own secret.
bool markSecretPlace(const QString &configFile, SecretPlace place)
{
    if (!makeFolder(configFile))
        return false;
    QSettings file(configFile, QSettings::IniFormat);
    if (place == SecretPlace::secretStore)
        file.setValue(SigningSettingsKeys::secretInStore, QStringLiteral("true"));
    else
        file.remove(SigningSettingsKeys::secretInStore);
    file.remove(SigningSettingsKeys::secret);
    file.sync();
    return file.status() == QSettings::NoError;
}

} // namespace

SigningFileValues read(const QString &configFile)
{
    const SettingsReader reader(configFile);
    return {reader.fileValue(SigningSettingsKeys::endpoint), reader.fileValue(SigningSettingsKeys::ca),
            reader.fileValue(SigningSettingsKeys::passTypeIdentifier),
            reader.fileValue(SigningSettingsKeys::teamIdentifier)};
}

bool write(const QString &configFile, const SigningFileValues &values)
{
    if (!makeFolder(configFile))
        return false;
    QSettings file(configFile, QSettings::IniFormat);
    setOrRemove(file, SigningSettingsKeys::endpoint, values.endpoint);
    setOrRemove(file, SigningSettingsKeys::ca, values.caFile);
    setOrRemove(file, SigningSettingsKeys::passTypeIdentifier, values.passTypeIdentifier);
    setOrRemove(file, SigningSettingsKeys::teamIdentifier, values.teamIdentifier);
    file.sync();
    ++changes;
    return file.status() == QSettings::NoError;
}

QCoro::Task<SecretSaved> saveSecret(QString configFile, QString secret)
{
    const QString secretFile = SigningSecretFile::pathFor(configFile);
    SecretSaved saved;
    if (co_await SigningSecretStore::write(configFile, secret) == SigningSecretStore::Answer::done) {
        saved.place = SecretPlace::secretStore;
        SigningSecretFile::remove(secretFile);
    } else {
        saved.fileError = SigningSecretFile::write(secretFile, secret);
        if (saved.fileError != 0) {
            qCWarning(lcSigning) << "the secret file cannot be written, errno" << saved.fileError;
            co_return saved;
        }
        // An entry left in a store that stopped answering would win over the new file; tessera.conf
        // no longer sends the reader there.
    }
    saved.configWritten = markSecretPlace(configFile, saved.place);
    if (!saved.configWritten)
        qCWarning(lcSigning) << "tessera.conf cannot be written";
    ++changes;
    qCDebug(lcSigning) << "secret saved in the"
                       << (saved.place == SecretPlace::secretStore ? "secret store" : "secret file");
    co_return saved;
}

unsigned changeCount()
{
    return changes.load();
}

} // namespace SigningSettingsFile

} // namespace tessera
