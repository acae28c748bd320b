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
    /// Returns caFile(TESSERA_SIGNING_CA) when that variable is set and not empty, else system().
    [[nodiscard]] static PassTrust fromSettings();

    /// Returns the PEM file's path, or an empty text for the system store.
    [[nodiscard]] const QString &caFilePath() const { return m_caFile; }
    [[nodiscard]] bool usesSystemStore() const { return m_caFile.isEmpty(); }

private:
    QString m_caFile;
};
