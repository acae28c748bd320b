#pragma once

#include <QString>

/// Which certificates a pass signature must chain to: the certificates of one PEM file, or the
/// system's trust store.
class PassTrust
{
public:
    /// Trusts the system's certificate store (OpenSSL's default paths).
    [[nodiscard]] static PassTrust system();
    /// Trusts exactly the certificates in the PEM file at `path`; the file is read at each load.
    [[nodiscard]] static PassTrust caFile(QString path);
    /// Returns caFile() of the signing settings' CA file (TESSERA_SIGNING_CA, else "signing/ca" of
    /// tessera.conf) when one is configured, else system(). Throws SigningConfigError when
    /// tessera.conf holds a secret that others may read (SigningSettings::load()).
    [[nodiscard]] static PassTrust fromSettings();

    /// Returns the PEM file's path, or an empty text for the system store.
    [[nodiscard]] const QString &caFilePath() const { return m_caFile; }
    [[nodiscard]] bool usesSystemStore() const { return m_caFile.isEmpty(); }

private:
    QString m_caFile;
};
