// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "signer/DevCertificates.h"

#include <openssl/bn.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

#include <utility>
#include <vector>

namespace tessera {

namespace {

// Issues development certificates: a self-signed CA and two leaves, one for signing and one for
// TLS on localhost. The makers differ in name, lifetime and extensions, while issue() does the
// shared work of making a fresh key, filling in the certificate and signing it. The CA comes
// first, because each leaf takes its issuer name and its signature from the CA's certificate and
// key.
constexpr long day = 24L * 60 * 60;

Ssl::Key newKey()
{
    Ssl::Key key(EVP_EC_gen("P-256"));
    if (!key)
        Ssl::fail("cheia EC nu poate fi generată");
    return key;
}

void setRandomSerial(X509 *certificate)
{
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        Ssl::fail("numărul de serie nu poate fi generat");
    bytes[0] &= 0x7f; // positive
    // Setting a bit in the top byte also fixes the length: a first byte of 0x00 becomes 0x01 and
    // 0xff becomes 0x7f, so the serial takes exactly 16 bytes in DER.
    bytes[0] |= 0x01; // and never zero
    BIGNUM *serial = BN_bin2bn(bytes, sizeof bytes, nullptr);
    const bool ok = serial && BN_to_ASN1_INTEGER(serial, X509_get_serialNumber(certificate));
    BN_free(serial);
    if (!ok)
        Ssl::fail("numărul de serie nu poate fi scris");
}

using Extensions = std::vector<std::pair<int, const char *>>;

// A null `issuer` makes the certificate self-signed: it then serves as its own issuer for the
// name, the extension context and the signing key.
DevCertificates::Issued issue(const char *commonName, const DevCertificates::Issued *issuer, long validDays,
                              const Extensions &extensions)
{
    DevCertificates::Issued made{Ssl::Certificate(X509_new()), newKey()};
    X509 *certificate = made.certificate.get();
    X509_set_version(certificate, X509_VERSION_3);
    setRandomSerial(certificate);
    // Starting a day in the past lets a machine whose clock runs somewhat behind accept the new
    // certificate.
    X509_gmtime_adj(X509_getm_notBefore(certificate), -day);
    X509_gmtime_adj(X509_getm_notAfter(certificate), validDays * day);

    X509_NAME *subject = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(subject, "O", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char *>("Tessera (dezvoltare locală)"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char *>(commonName), -1,
                               -1, 0);
    X509 *issuerCertificate = issuer ? issuer->certificate.get() : certificate;
    EVP_PKEY *issuerKey = issuer ? issuer->key.get() : made.key.get();
    // The subject must be complete by now, since a self-signed certificate copies its own subject
    // as issuer.
    X509_set_issuer_name(certificate, X509_get_subject_name(issuerCertificate));
    // The public key must be set before the extensions, because the "hash" subject key identifier
    // is computed from it.
    X509_set_pubkey(certificate, made.key.get());

    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuerCertificate, certificate, nullptr, nullptr, 0);
    for (const auto &[nid, value] : extensions) {
        X509_EXTENSION *extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
        if (!extension || !X509_add_ext(certificate, extension, -1)) {
            // X509_add_ext() stores a copy, so the extension is freed on both paths; freeing null
            // does nothing.
            X509_EXTENSION_free(extension);
            Ssl::fail(std::string("extensia ") + OBJ_nid2sn(nid) + " nu poate fi adăugată");
        }
        X509_EXTENSION_free(extension);
    }
    // Signing comes last because the signature covers all the fields and extensions set above.
    if (X509_sign(certificate, issuerKey, EVP_sha256()) <= 0)
        Ssl::fail("certificatul nu poate fi semnat");
    return made;
}

} // namespace

namespace DevCertificates {

Issued makeCa()
{
    // With pathlen:0 this CA can issue leaf certificates but no further CA below it.
    return issue("Tessera CA de dezvoltare", nullptr, 3650,
                 {{NID_basic_constraints, "critical,CA:TRUE,pathlen:0"},
                  {NID_key_usage, "critical,keyCertSign,cRLSign"},
                  {NID_subject_key_identifier, "hash"}});
}

Issued makeSigningCertificate(const Issued &ca)
{
    return issue("Tessera semnare permise (dezvoltare)", &ca, 730,
                 {{NID_basic_constraints, "critical,CA:FALSE"},
                  {NID_key_usage, "critical,digitalSignature"},
                  {NID_subject_key_identifier, "hash"},
                  {NID_authority_key_identifier, "keyid:always"}});
}

Issued makeTlsCertificate(const Issued &ca)
{
    // Clients match the host against the alternative names, so each address in use must be listed
    // there. "IP:::1" is the prefix "IP:" followed by the IPv6 address ::1.
    return issue("localhost", &ca, 730,
                 {{NID_basic_constraints, "critical,CA:FALSE"},
                  {NID_key_usage, "critical,digitalSignature"},
                  {NID_ext_key_usage, "serverAuth"},
                  {NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1,IP:::1"},
                  {NID_subject_key_identifier, "hash"},
                  {NID_authority_key_identifier, "keyid:always"}});
}

} // namespace DevCertificates

} // namespace tessera
