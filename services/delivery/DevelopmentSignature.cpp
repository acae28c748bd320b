// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/delivery/DevelopmentSignature.h"

#include "services/wallet/PassArchive.h"

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/objects.h>
#include <openssl/x509.h>

#include <cstring>
#include <memory>

namespace tessera {

namespace DevelopmentSignature {
namespace {

// The organisation tessera-signer writes into the certificates of its development mode
// (signer/DevCertificates.cpp): the CA, the pass-signing certificate and the TLS certificate.
constexpr char developmentOrganisation[] = "Tessera (dezvoltare locală)";

struct OpenSslFree
{
    void operator()(BIO *bio) const { BIO_free(bio); }
    void operator()(CMS_ContentInfo *cms) const { CMS_ContentInfo_free(cms); }
    void operator()(STACK_OF(X509) * certificates) const { sk_X509_pop_free(certificates, X509_free); }
};

bool namesDevelopment(const X509_NAME *name)
{
    const int index = X509_NAME_get_index_by_NID(name, NID_organizationName, -1);
    if (index < 0)
        return false;
    const ASN1_STRING *value = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, index));
    unsigned char *utf8 = nullptr;
    const int length = ASN1_STRING_to_UTF8(&utf8, value);
    const bool same = length == int(std::strlen(developmentOrganisation))
        && std::memcmp(utf8, developmentOrganisation, size_t(length)) == 0;
    OPENSSL_free(utf8);
    return same;
}

} // namespace

bool isDevelopmentSigned(const QByteArray &pass)
{
    const auto files = PassArchive::read(pass);
    const auto *entries = std::get_if<QMap<QString, QByteArray>>(&files);
    if (!entries)
        return false;
    const QByteArray signature = entries->value(QStringLiteral("signature"));
    if (signature.isEmpty())
        return false;
    const std::unique_ptr<BIO, OpenSslFree> bio(BIO_new_mem_buf(signature.constData(), int(signature.size())));
    const std::unique_ptr<CMS_ContentInfo, OpenSslFree> cms(bio ? d2i_CMS_bio(bio.get(), nullptr) : nullptr);
    if (!cms) {
        ERR_clear_error(); // nothing of this failed parse is left for the next OpenSSL caller
        return false;
    }
    const std::unique_ptr<STACK_OF(X509), OpenSslFree> certificates(CMS_get1_certs(cms.get()));
    for (int i = 0; certificates && i < sk_X509_num(certificates.get()); ++i) {
        const X509 *certificate = sk_X509_value(certificates.get(), i);
        if (namesDevelopment(X509_get_subject_name(certificate)) || namesDevelopment(X509_get_issuer_name(certificate)))
            return true;
    }
    return false;
}

} // namespace DevelopmentSignature

} // namespace tessera
