// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "signer/OpenSslHandles.h"

#include <string>

namespace tessera {

/// Certificates of the development mode, made with OpenSSL: EC P-256 keys, SHA-256 signatures.
namespace DevCertificates {

struct Issued
{
    Ssl::Certificate certificate;
    Ssl::Key key;
};

/// Returns a new self-signed CA certificate, valid for ten years.
[[nodiscard]] Issued makeCa();

/// Returns a new certificate for signing pass manifests (digital signature, no extended key usage),
/// issued by `ca` and valid for two years.
[[nodiscard]] Issued makeSigningCertificate(const Issued &ca);

/// Returns a new TLS server certificate for localhost, 127.0.0.1 and ::1, issued by `ca` and valid
/// for two years.
[[nodiscard]] Issued makeTlsCertificate(const Issued &ca);

} // namespace DevCertificates

} // namespace tessera
