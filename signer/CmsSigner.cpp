// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "signer/CmsSigner.h"

#include "signer/PemFiles_p.h"
#include "signer/TokenKey.h"

#include <climits>

namespace tessera {

// Loads one certificate, its key and optional intermediates up front, then turns content into
// detached CMS signatures. The constructor throws unless key and certificate match, so sign()
// works with a pair already checked. For a token key it also creates a mutex; sign() takes it when
// present, so token signatures run in turn while file keys sign in parallel.
CmsSigner::CmsSigner(const std::string &certificatePath, const std::string &key, const std::string &chainPath)
    : m_certificate(PemFiles::readCertificate(certificatePath))
    , m_chain(PemFiles::readCertificates(chainPath))
{
    if (TokenKey::isUri(key)) {
        TokenKey::Loaded loaded = TokenKey::load(key);
        m_engine = std::move(loaded.engine);
        m_key = std::move(loaded.key);
        m_tokenLock = std::make_unique<std::mutex>();
    } else {
        m_key = PemFiles::readPrivateKey(key);
    }
    if (X509_check_private_key(m_certificate.get(), m_key.get()) != 1) {
        // A PKCS#11 URI can carry a PIN, so the key goes through withoutPin() before it enters the
        // message.
        Ssl::fail("cheia „" + TokenKey::withoutPin(key) + "” nu aparține certificatului „" + certificatePath + "”");
    }
}

std::string CmsSigner::sign(std::string_view content) const
{
    // BIO_new_mem_buf() takes the length as an int, so a larger size would not survive the cast
    // below.
    if (content.size() > size_t(INT_MAX))
        throw Ssl::Error("conținutul este prea mare pentru semnare");
    std::unique_lock<std::mutex> tokenTurn;
    if (m_tokenLock)
        tokenTurn = std::unique_lock(*m_tokenLock);
    const Ssl::Bio input(BIO_new_mem_buf(content.data(), int(content.size())));
    // CMS_BINARY keeps OpenSSL from converting line endings, so the digest covers the exact bytes
    // given.
    constexpr unsigned flags = CMS_DETACHED | CMS_BINARY;
    // Partial first, so the signer can be added with an explicit SHA-256 digest.
    Ssl::Cms cms(CMS_sign(nullptr, nullptr, m_chain.get(), nullptr, flags | CMS_PARTIAL));
    if (!cms)
        Ssl::fail("semnătura CMS nu poate fi începută");
    if (!CMS_add1_signer(cms.get(), m_certificate.get(), m_key.get(), EVP_sha256(), flags))
        Ssl::fail("semnatarul nu poate fi adăugat");
    if (!CMS_final(cms.get(), input.get(), nullptr, flags))
        Ssl::fail("semnătura CMS nu poate fi încheiată");

    const Ssl::Bio output(BIO_new(BIO_s_mem()));
    if (!i2d_CMS_bio(output.get(), cms.get()))
        Ssl::fail("semnătura CMS nu poate fi codificată DER");
    char *data = nullptr;
    const long size = BIO_get_mem_data(output.get(), &data);
    return std::string(data, size_t(size));
}

} // namespace tessera
