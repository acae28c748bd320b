// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <QCoro/QCoroTask>

#include <chrono>

namespace tessera {

/// The signing settings as configured, not yet checked. The secret is held here as text; nothing in
/// this unit prints, logs or formats it.
struct SigningSettings
{
    /// Where a secret is read from, in the order load() asks.
    enum class SecretSource {
        none,
        environment, ///< TESSERA_SIGNING_SECRET
        secretStore, ///< the system's secret store (SigningSecretStore)
        secretFile, ///< the 0600 file beside tessera.conf (SigningSecretFile)
        configFile, ///< the key "signing/secret" of tessera.conf
    };

    /// The signing service's address, e.g. "https://semnare.example.ro/tessera/sign.php".
    QString endpoint;
    /// The shared secret sent in "X-Tessera-Secret": 48 lower-case hexadecimal characters.
    QString secret;
    /// Optional PEM file of extra CA certificates trusted, besides the system's, for this service.
    QString caFile;
    /// How long a request may go without a byte sent or received before it is given up as a
    /// transport failure (time-out). Not read from the settings.
    std::chrono::milliseconds transferTimeout = std::chrono::seconds(60);
    /// Where `secret` came from.
    SecretSource secretSource = SecretSource::none;
    /// True when the environment gives no secret and tessera.conf says that the system's secret
    /// store holds it ("signing/secretInStore"): the store is asked first (loadWithStore()), and
    /// `secret` holds what the secret file or tessera.conf give for when it has none.
    bool askSecretStore = false;

    /// Reads the settings without asking the system's secret store: each of
    /// TESSERA_SIGNING_ENDPOINT, TESSERA_SIGNING_SECRET and TESSERA_SIGNING_CA wins when set and not
    /// empty; otherwise the keys "signing/endpoint" and "signing/ca" of the INI file `configFile`
    /// are used (a missing file counts as empty), and the secret is that of the secret file beside
    /// it ("signing-secret"), else its key "signing/secret". A relative "signing/ca" path is taken
    /// relative to the file's folder.
    /// Throws SigningConfigError when `configFile` holds a secret and its group or others may read
    /// it, whether or not the environment overrides that secret, and when the secret file that
    /// gives the secret is open to them.
    [[nodiscard]] static SigningSettings load(const QString &configFile);

    /// load() on settingsFilePath() (tessera.conf).
    [[nodiscard]] static SigningSettings load();

    /// load(), then, when askSecretStore, the secret of the system's secret store when it has one.
    /// Needs the application object; does not block its thread. Throws what load() throws.
    [[nodiscard]] static QCoro::Task<SigningSettings> loadWithStore(QString configFile);

    /// Takes `stored`, the secret store's answer, as the secret when askSecretStore and it is not
    /// empty; askSecretStore is false afterwards.
    void takeStoredSecret(const QString &stored);
};

} // namespace tessera
