// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "signer/PemFiles_p.h"

#include <openssl/err.h>
#include <openssl/pem.h>

namespace tessera {

namespace {

// Converts between PEM text and owning OpenSSL handles. The readers open their file through
// openFile() and parse from the BIO it returns; the writers encode into a memory BIO, whose bytes
// bioText() copies out. Failures to open, parse or encode go to Ssl::fail(), which adds OpenSSL's
// own reason.
Ssl::Bio openFile(const std::string &path)
{
    Ssl::Bio bio(BIO_new_file(path.c_str(), "r"));
    if (!bio)
        Ssl::fail("fișierul „" + path + "” nu poate fi deschis");
    return bio;
}

std::string bioText(BIO *bio)
{
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    // The bytes belong to the BIO, so they are copied before the caller frees it.
    return std::string(data, size_t(size));
}

} // namespace

namespace PemFiles {

Ssl::Certificate readCertificate(const std::string &path)
{
    const Ssl::Bio bio = openFile(path);
    Ssl::Certificate certificate(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
    if (!certificate)
        Ssl::fail("fișierul „" + path + "” nu conține un certificat PEM");
    return certificate;
}

Ssl::CertificateStack readCertificates(const std::string &path)
{
    Ssl::CertificateStack stack(sk_X509_new_null());
    // No path means no intermediates: the caller gets a valid empty stack, not a null one.
    if (path.empty())
        return stack;
    const Ssl::Bio bio = openFile(path);
    // The stack takes over each certificate without adding a reference, and its deleter frees them
    // together with the stack.
    while (X509 *certificate = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr))
        sk_X509_push(stack.get(), certificate);
    // Reading stops with an "no start line" error at the end of the file: that is the normal end.
    ERR_clear_error();
    // The queue was just cleared, so this message carries no OpenSSL detail.
    if (sk_X509_num(stack.get()) == 0)
        Ssl::fail("fișierul „" + path + "” nu conține niciun certificat PEM");
    return stack;
}

Ssl::Key readPrivateKey(const std::string &path)
{
    const Ssl::Bio bio = openFile(path);
    Ssl::Key key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
    if (!key)
        Ssl::fail("fișierul „" + path + "” nu conține o cheie privată PEM necriptată");
    return key;
}

std::string certificatePem(X509 *certificate)
{
    const Ssl::Bio bio(BIO_new(BIO_s_mem()));
    if (!PEM_write_bio_X509(bio.get(), certificate))
        Ssl::fail("certificatul nu poate fi scris ca PEM");
    return bioText(bio.get());
}

std::string privateKeyPem(EVP_PKEY *key)
{
    const Ssl::Bio bio(BIO_new(BIO_s_mem()));
    // The null cipher leaves the key unencrypted, so the returned text is as sensitive as the key
    // itself.
    if (!PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr))
        Ssl::fail("cheia privată nu poate fi scrisă ca PEM");
    return bioText(bio.get());
}

} // namespace PemFiles

} // namespace tessera
