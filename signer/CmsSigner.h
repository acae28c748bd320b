#pragma once

#include "signer/OpenSslHandles.h"

#include <string>
#include <string_view>

namespace tessera {

/// Makes detached CMS signatures (DER) with one signing certificate and its key. Safe to use from
/// several threads at once: signing only reads the certificate, the key and the chain.
class CmsSigner
{
public:
    /// Loads the signing certificate, its private key and the intermediate certificates (`chainPath`
    /// may be empty) from PEM files. Throws Ssl::Error when a file cannot be read or the key does
    /// not belong to the certificate.
    CmsSigner(const std::string &certificatePath, const std::string &keyPath, const std::string &chainPath);

    /// Returns the DER bytes of a detached CMS SignedData over exactly `content`: SHA-256, the
    /// signed attributes OpenSSL adds (content type, signing time, message digest), the signer's
    /// certificate and the intermediates. Throws Ssl::Error when OpenSSL fails.
    [[nodiscard]] std::string sign(std::string_view content) const;

private:
    Ssl::Certificate m_certificate;
    Ssl::Key m_key;
    Ssl::CertificateStack m_chain;
};

} // namespace tessera
