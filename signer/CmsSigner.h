// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "signer/OpenSslHandles.h"

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace tessera {

/// Makes detached CMS signatures (DER) with one signing certificate and its key. Safe to use from
/// several threads at once: signing only reads the certificate, the key and the chain.
class CmsSigner
{
public:
    /// Loads the signing certificate and the intermediate certificates (`chainPath` may be empty)
    /// from PEM files, and the private key from the PEM file `key` or, when `key` is a PKCS#11 URI,
    /// from the token it names (see TokenKey::load). Throws Ssl::Error when a file cannot be read,
    /// the token refuses the key, or the key does not belong to the certificate.
    CmsSigner(const std::string &certificatePath, const std::string &key, const std::string &chainPath);

    /// Returns the DER bytes of a detached CMS SignedData over exactly `content`: SHA-256, the
    /// signed attributes OpenSSL adds (content type, signing time, message digest), the signer's
    /// certificate and the intermediates. Throws Ssl::Error when OpenSSL fails. Signatures made
    /// with a key in a token are made one at a time, as a token session is not shared safely.
    [[nodiscard]] std::string sign(std::string_view content) const;

private:
    std::shared_ptr<ENGINE> m_engine; ///< set for a key in a token; outlives m_key
    Ssl::Certificate m_certificate;
    Ssl::Key m_key;
    std::unique_ptr<std::mutex> m_tokenLock; ///< set for a key in a token
    Ssl::CertificateStack m_chain;
};

} // namespace tessera
