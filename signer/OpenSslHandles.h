// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include "signer/SignerError.h"

#include <memory>
#include <string>

namespace tessera {

/// Owning handles for the OpenSSL objects the signer uses.
namespace Ssl {

template <auto Free> struct Deleter
{
    template <typename T> void operator()(T *p) const { Free(p); }
};

using Bio = std::unique_ptr<BIO, Deleter<BIO_free_all>>;
using Certificate = std::unique_ptr<X509, Deleter<X509_free>>;
using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY_free>>;
using Cms = std::unique_ptr<CMS_ContentInfo, Deleter<CMS_ContentInfo_free>>;

inline void freeCertificateStack(STACK_OF(X509) * stack)
{
    sk_X509_pop_free(stack, X509_free);
}
using CertificateStack = std::unique_ptr<STACK_OF(X509), Deleter<freeCertificateStack>>;

/// An OpenSSL or file failure.
using Error = SignerError;

/// Throws Error with `what` and the text of OpenSSL's last queued error, clearing the queue.
[[noreturn]] void fail(const std::string &what);

} // namespace Ssl

} // namespace tessera
