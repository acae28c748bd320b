// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "signer/OpenSslHandles.h"

#include <string>

namespace tessera {

/// Reading and writing the PEM files of certificates and keys.
namespace PemFiles {

/// Returns the first certificate of the PEM file `path`. Throws Ssl::Error when there is none.
[[nodiscard]] Ssl::Certificate readCertificate(const std::string &path);

/// Returns every certificate of the PEM file `path`, in order; an empty path gives an empty stack.
/// Throws Ssl::Error when the file cannot be read or holds no certificate.
[[nodiscard]] Ssl::CertificateStack readCertificates(const std::string &path);

/// Returns the (unencrypted) private key of the PEM file `path`. Throws Ssl::Error when there is none.
[[nodiscard]] Ssl::Key readPrivateKey(const std::string &path);

/// Returns the PEM text of `certificate`.
[[nodiscard]] std::string certificatePem(X509 *certificate);

/// Returns the unencrypted PKCS#8 PEM text of `key`.
[[nodiscard]] std::string privateKeyPem(EVP_PKEY *key);

} // namespace PemFiles

} // namespace tessera
