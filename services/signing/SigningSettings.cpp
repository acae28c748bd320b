// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/signing/SigningSettings.h"

#include "model/SettingsReader.h"
#include "services/signing/SigningConfigError.h"
#include "services/signing/SigningSecretFile.h"
#include "services/signing/SigningSecretStore.h"
#include "services/signing/SigningSettingsKeys.h"

#include <QDir>

namespace tessera {

SigningSettings SigningSettings::load(const QString &configFile)
{
    const SettingsReader reader(configFile);
    if (reader.fileHas(SigningSettingsKeys::secret) && SigningSecretFile::isOpenToOthers(configFile)) {
        throw SigningConfigError(QStringLiteral("Fișierul de configurare „%1” conține secretul serviciului de semnare, "
                                                "dar poate fi citit și de alți utilizatori. Restrângeți accesul cu "
                                                "„chmod 600 %1” și încercați din nou.")
                                     .arg(QDir::toNativeSeparators(configFile)));
    }

    SigningSettings settings;
    settings.endpoint = reader.value(SigningSettingsKeys::endpointVariable, SigningSettingsKeys::endpoint);
    settings.caFile = reader.filePath(SigningSettingsKeys::caVariable, SigningSettingsKeys::ca);
    if (SettingsReader::environmentHas(SigningSettingsKeys::secretVariable)) {
        settings.secret = qEnvironmentVariable(SigningSettingsKeys::secretVariable);
        settings.secretSource = SecretSource::environment;
        return settings;
    }
    settings.askSecretStore = reader.fileValue(SigningSettingsKeys::secretInStore) == u"true";
    settings.secret = SigningSecretFile::read(SigningSecretFile::pathFor(configFile));
    if (!settings.secret.isEmpty()) {
        settings.secretSource = SecretSource::secretFile;
        return settings;
    }
    settings.secret = reader.fileValue(SigningSettingsKeys::secret);
    settings.secretSource = settings.secret.isEmpty() ? SecretSource::none : SecretSource::configFile;
    return settings;
}

SigningSettings SigningSettings::load()
{
    return load(settingsFilePath());
}

QCoro::Task<SigningSettings> SigningSettings::loadWithStore(QString configFile)
{
    SigningSettings settings = load(configFile);
    if (settings.askSecretStore) {
        const SigningSecretStore::ReadAnswer stored = co_await SigningSecretStore::read(configFile);
        settings.takeStoredSecret(stored.answer == SigningSecretStore::Answer::done ? stored.secret : QString());
    }
    co_return settings;
}

void SigningSettings::takeStoredSecret(const QString &stored)
{
    if (askSecretStore && !stored.isEmpty()) {
        secret = stored;
        secretSource = SecretSource::secretStore;
    }
    askSecretStore = false;
}

} // namespace tessera
