// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

namespace tessera {

/// The files of the development mode: a local CA, a signing certificate and a TLS certificate that
/// it issued, their keys, and the shared secret, all in one private state folder.
struct DevFiles
{
    std::string caCertificate; ///< ca.pem: the local CA that clients trust
    std::string signingCertificate; ///< signing-cert.pem: signs manifests, issued by the CA
    std::string signingKey; ///< signing-key.pem
    std::string tlsCertificate; ///< tls-cert.pem: for localhost, 127.0.0.1 and ::1, issued by the CA
    std::string tlsKey; ///< tls-key.pem
    std::string secretFile; ///< secret: 48 lower-case hex characters and a line end

    /// The file paths inside `directory` (made absolute).
    [[nodiscard]] static DevFiles in(const std::string &directory);
};

/// Makes the development state in `directory` on first use and reuses it afterwards: the folder is
/// created with mode 0700 and every file with mode 0600. Certificates that are missing, unreadable,
/// mismatched or expiring within a day are made again (with a new CA); a valid secret is kept.
/// Throws SignerError when the folder or the secret file can be read by others, or a file cannot be
/// written. Returns the paths of the files.
[[nodiscard]] DevFiles prepareDevState(const std::string &directory);

} // namespace tessera
