// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace tessera {

/// Which certificates a pass signature must chain to: the certificates of one PEM file, or the
/// system's trust store.
class PassTrust
{
public:
    /// Trusts the system's certificate store (OpenSSL's default paths).
    [[nodiscard]] static PassTrust system();
    /// Trusts exactly the certificates in the PEM file at `path`; the file is read at each load.
    [[nodiscard]] static PassTrust caFile(QString path);
    /// Returns caFile() of the CA that issues pass-signing certificates: TESSERA_PASS_CA when set
    /// and not empty, else the key "wallet/passCa" of the INI file `configFile` (relative to the
    /// file's folder). When neither names one, the default is the signing service's CA of the
    /// signing settings (SigningSettings::load(configFile)), and without that system().
    /// Throws SigningConfigError only when it falls back to the signing settings and `configFile`
    /// holds a secret that others may read.
    [[nodiscard]] static PassTrust fromSettings(const QString &configFile);
    /// fromSettings() on settingsFilePath() (tessera.conf).
    [[nodiscard]] static PassTrust fromSettings();

    /// Returns the PEM file's path, or an empty text for the system store.
    [[nodiscard]] const QString &caFilePath() const { return m_caFile; }
    [[nodiscard]] bool usesSystemStore() const { return m_caFile.isEmpty(); }

private:
    QString m_caFile;
};

} // namespace tessera
