// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <QCoro/QCoroTask>

namespace tessera {

/// What a person sets in tessera.conf for signing, as the file holds it (the environment aside).
struct SigningFileValues
{
    QString endpoint;
    /// The CA file: absolute, or relative to tessera.conf's folder as written there.
    QString caFile;
    QString passTypeIdentifier;
    QString teamIdentifier;

    friend bool operator==(const SigningFileValues &, const SigningFileValues &) = default;
};

/// Where save() put the secret.
enum class SecretPlace {
    secretStore, ///< the system's secret store
    secretFile, ///< the 0600 file beside tessera.conf, as no secret store answered
};

/// Writes the signing settings: the values into tessera.conf, the secret into the system's secret
/// store or, where none runs, into the 0600 secret file; never into tessera.conf.
namespace SigningSettingsFile {

/// Returns the values of the INI file `configFile` (empty where it has none).
[[nodiscard]] SigningFileValues read(const QString &configFile);

/// Writes `values` into `configFile` (its folder made with mode 0700 when missing; an empty value
/// removes its key); the file's other keys stay. Returns false when the file cannot be written.
[[nodiscard]] bool write(const QString &configFile, const SigningFileValues &values);

/// Stores `secret` for `configFile`: in the system's secret store when one answers, else in the
/// secret file (SigningSecretFile). The other places are then cleared (the secret file, the store's
/// entry, tessera.conf's old "signing/secret" key), and tessera.conf says whether the store holds
/// it.
struct SecretSaved
{
    SecretPlace place = SecretPlace::secretFile;
    /// The errno of the secret file's write when no store took the secret and the file could not
    /// be written either; 0 otherwise.
    int fileError = 0;
    /// False when tessera.conf could not be written: a secret in the store is then not found.
    bool configWritten = true;

    [[nodiscard]] bool ok() const { return fileError == 0 && configWritten; }
};
[[nodiscard]] QCoro::Task<SecretSaved> saveSecret(QString configFile, QString secret);

/// Counts the changes write() and saveSecret() made in this process, so that a session checks the
/// settings again after a change (SigningSession).
[[nodiscard]] unsigned changeCount();

} // namespace SigningSettingsFile

} // namespace tessera
