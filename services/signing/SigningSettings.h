// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <chrono>

namespace tessera {

/// The signing settings as configured, not yet checked. The secret is held here as text; nothing in
/// this unit prints, logs or formats it.
struct SigningSettings
{
    /// The signing service's address, e.g. "https://semnare.example.ro/tessera/sign.php".
    QString endpoint;
    /// The shared secret sent in "X-Tessera-Secret": 48 lower-case hexadecimal characters.
    QString secret;
    /// Optional PEM file of extra CA certificates trusted, besides the system's, for this service.
    QString caFile;
    /// How long a request may go without a byte sent or received before it is given up as a
    /// transport failure (time-out). Not read from the settings.
    std::chrono::milliseconds transferTimeout = std::chrono::seconds(60);

    /// Reads the settings: each of TESSERA_SIGNING_ENDPOINT, TESSERA_SIGNING_SECRET and
    /// TESSERA_SIGNING_CA wins when set and not empty; otherwise the keys "signing/endpoint",
    /// "signing/secret" and "signing/ca" of the INI file `configFile` are used (a missing file
    /// counts as empty). A relative "signing/ca" path is taken relative to the file's folder.
    /// Throws SigningConfigError when `configFile` holds a secret and its group or others may read
    /// it, whether or not the environment overrides that secret.
    [[nodiscard]] static SigningSettings load(const QString &configFile);

    /// load() on settingsFilePath() (tessera.conf).
    [[nodiscard]] static SigningSettings load();
};

} // namespace tessera
