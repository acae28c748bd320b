// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/wallet/PassSignature.h"

#include <QFile>

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/objects.h>
#include <openssl/x509_vfy.h>

#include <ctime>
#include <memory>

namespace tessera {

namespace PassSignature {
namespace {

// One overload per OpenSSL type lets the smart pointers below share a single deleter. The stack
// overload also frees each certificate in it, so it fits only a stack that owns its elements, such
// as the one CMS_get1_certs returns.
struct OpenSslFree
{
    void operator()(BIO *bio) const { BIO_free(bio); }
    void operator()(CMS_ContentInfo *cms) const { CMS_ContentInfo_free(cms); }
    void operator()(X509_STORE *store) const { X509_STORE_free(store); }
    void operator()(X509_STORE_CTX *context) const { X509_STORE_CTX_free(context); }
    void operator()(STACK_OF(X509) * certificates) const { sk_X509_pop_free(certificates, X509_free); }
};
using BioPtr = std::unique_ptr<BIO, OpenSslFree>;
using CmsPtr = std::unique_ptr<CMS_ContentInfo, OpenSslFree>;
using StorePtr = std::unique_ptr<X509_STORE, OpenSslFree>;

// The BIO reads the array's bytes in place, so `bytes` must outlive it. Reading moves its position
// on, which is why check() makes a new one for each verification.
BioPtr memoryBio(const QByteArray &bytes)
{
    return BioPtr(BIO_new_mem_buf(bytes.constData(), int(bytes.size())));
}

/// Returns OpenSSL's last error with its extra text (for example the certificate verify error),
/// and leaves the thread's error queue empty.
QString takeOpenSslError()
{
    const char *data = nullptr;
    int flags = 0;
    // `data` points into the error queue's own storage, so the text has to be copied into the
    // QString before the queue is cleared below.
    const unsigned long code = ERR_peek_last_error_all(nullptr, nullptr, nullptr, &data, &flags);
    QString text;
    if (code != 0) {
        const char *reason = ERR_reason_error_string(code);
        text = reason ? QString::fromUtf8(reason) : QString::number(code);
        // The extra data is printable text only when ERR_TXT_STRING is set.
        if ((flags & ERR_TXT_STRING) && data && *data)
            text += QStringLiteral(" (") + QString::fromUtf8(data) + u')';
    }
    ERR_clear_error();
    return text;
}

Failure refusal(FailureReason reason, QString detail = {})
{
    return {reason, std::move(detail)};
}

/// Returns the signer's one signing time, or an invalid QDateTime when it carries none.
QDateTime signingTime(const CMS_SignerInfo *signer)
{
    const ASN1_OBJECT *object = OBJ_nid2obj(NID_pkcs9_signingTime);
    // The -3 makes the lookup return null unless the attribute occurs exactly once with exactly
    // one value, so two signing times count as none. The type has to match too, hence one try for
    // each of the two ASN.1 time forms.
    auto *time = static_cast<const ASN1_TIME *>(CMS_signed_get0_data_by_OBJ(signer, object, -3, V_ASN1_UTCTIME));
    if (!time)
        time = static_cast<const ASN1_TIME *>(CMS_signed_get0_data_by_OBJ(signer, object, -3, V_ASN1_GENERALIZEDTIME));
    std::tm parts{};
    // The null test must come first: ASN1_TIME_to_tm converts the current time when given null, so
    // a missing attribute would pass as a signing time of now.
    if (!time || ASN1_TIME_to_tm(time, &parts) != 1)
        return {};
    // std::tm counts years from 1900 and months from 0: tm_year 126 with tm_mon 0 is January 2026.
    return QDateTime(QDate(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday),
                     QTime(parts.tm_hour, parts.tm_min, parts.tm_sec), Qt::UTC);
}

/// Returns the issuer's name (its common name where it has one) of `certificate`.
QString issuerName(const X509 *certificate)
{
    const X509_NAME *name = X509_get_issuer_name(certificate);
    char text[256] = {};
    if (X509_NAME_get_text_by_NID(name, NID_commonName, text, sizeof text) > 0)
        return QString::fromUtf8(text);
    // Without a common name the whole distinguished name is printed instead, in RFC 2253 form.
    BioPtr bio(BIO_new(BIO_s_mem()));
    if (!bio || X509_NAME_print_ex(bio.get(), name, 0, XN_FLAG_RFC2253) < 0)
        return {};
    char *data = nullptr;
    // `data` is lent by the BIO; fromUtf8 copies it before the BIO is freed on return.
    const long size = BIO_get_mem_data(bio.get(), &data);
    return QString::fromUtf8(data, size);
}

/// Tells why the signer's certificate does not verify against `store`: an issuer missing from the
/// trusted certificates is an unknown issuer, named in the detail; anything else (expiry, purpose,
/// a bad signature in the chain) is an untrusted signer with OpenSSL's text.
Failure chainRefusal(CMS_ContentInfo *cms, X509_STORE *store, const QString &openSslText)
{
    // CMS_get0_signers lends its certificates: only the stack is freed.
    const auto freeStack = [](STACK_OF(X509) * stack) { sk_X509_free(stack); };
    // The signers are known here only because check() has already run a CMS_verify that succeeded,
    // which matched each signer to its certificate.
    const std::unique_ptr<STACK_OF(X509), decltype(freeStack)> signers(CMS_get0_signers(cms), freeStack);
    const std::unique_ptr<STACK_OF(X509), OpenSslFree> certificates(CMS_get1_certs(cms));
    // The context borrows the signer and the certificates without owning them. Being declared
    // last, it is freed first.
    const std::unique_ptr<X509_STORE_CTX, OpenSslFree> context(X509_STORE_CTX_new());
    if (!signers || sk_X509_num(signers.get()) < 1 || !context)
        return refusal(FailureReason::untrustedSigner, openSslText);
    X509 *signer = sk_X509_value(signers.get(), 0);
    if (X509_STORE_CTX_init(context.get(), store, signer, certificates.get()) != 1)
        return refusal(FailureReason::untrustedSigner, openSslText);
    // CMS_verify keeps its verification context to itself and leaves only an error text, so the
    // first signer's chain is built again here to get at the error code and the chain.
    const bool verified = X509_verify_cert(context.get()) == 1;
    const int code = X509_STORE_CTX_get_error(context.get());
    STACK_OF(X509) *chain = X509_STORE_CTX_get0_chain(context.get());
    // The last certificate is as far as the chain got, so its issuer is the one to name. With a
    // signer, an intermediate and no root at hand, the chain ends at the intermediate and its
    // issuer is the absent root. With no chain at all the signer itself stands in.
    const X509 *top = chain && sk_X509_num(chain) > 0 ? sk_X509_value(chain, sk_X509_num(chain) - 1) : signer;
    const QString issuer = issuerName(top);
    ERR_clear_error();
    // The first two codes mean that no issuer was found; the other two mean that the chain ends at
    // a self-signed certificate that is not trusted.
    if (!verified
        && (code == X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT || code == X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY
            || code == X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN || code == X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT))
        return refusal(FailureReason::unknownIssuer, issuer.isEmpty() ? QString() : u'"' + issuer + u'"');
    return refusal(FailureReason::untrustedSigner, openSslText);
}

// Builds a new store for each call, from the system's default paths or from the one PEM file; a
// failure of either comes back as trustUnavailable.
std::variant<StorePtr, Failure> trustStore(const PassTrust &trust)
{
    StorePtr store(X509_STORE_new());
    if (!store)
        return refusal(FailureReason::trustUnavailable, takeOpenSslError());
    if (trust.usesSystemStore()) {
        if (X509_STORE_set_default_paths(store.get()) != 1)
            return refusal(FailureReason::trustUnavailable, takeOpenSslError());
    } else if (X509_STORE_load_file(store.get(), QFile::encodeName(trust.caFilePath()).constData()) != 1) {
        return refusal(FailureReason::trustUnavailable, trust.caFilePath() + QStringLiteral(": ") + takeOpenSslError());
    }
    // Set on the store because CMS_verify creates its own context, which takes the purpose from
    // here; otherwise it would apply its S/MIME signing default. The context in chainRefusal()
    // inherits it as well.
    X509_STORE_set_purpose(store.get(), X509_PURPOSE_ANY);
    return store;
}

} // namespace

std::variant<QDateTime, Failure> check(const QByteArray &manifest, const QByteArray &signature, const PassTrust &trust)
{
    // Drops errors left by earlier OpenSSL calls on this thread, so that takeOpenSslError()
    // reports only what happens below.
    ERR_clear_error();
    const BioPtr signatureBio = memoryBio(signature);
    CmsPtr cms(signatureBio ? d2i_CMS_bio(signatureBio.get(), nullptr) : nullptr);
    if (!cms)
        return refusal(FailureReason::malformedSignature, takeOpenSslError());
    if (OBJ_obj2nid(CMS_get0_type(cms.get())) != NID_pkcs7_signed)
        return refusal(FailureReason::malformedSignature, QStringLiteral("nu este SignedData"));
    if (CMS_is_detached(cms.get()) != 1)
        return refusal(FailureReason::malformedSignature, QStringLiteral("conține chiar datele semnate"));
    // The stack belongs to `cms` and must not be freed. Requiring at least one signer also
    // guarantees that the loop below runs and sets `firstTime`.
    STACK_OF(CMS_SignerInfo) *signers = CMS_get0_SignerInfos(cms.get());
    if (!signers || sk_CMS_SignerInfo_num(signers) < 1)
        return refusal(FailureReason::malformedSignature, QStringLiteral("nu are niciun semnatar"));

    // First the signature itself over the manifest, with the certificates inside the CMS; the
    // chain is checked apart so that the two faults are told apart.
    {
        const BioPtr content = memoryBio(manifest);
        if (CMS_verify(cms.get(), nullptr, nullptr, content.get(), nullptr, CMS_BINARY | CMS_NO_SIGNER_CERT_VERIFY)
            != 1)
            return refusal(FailureReason::signatureMismatch, takeOpenSslError());
    }

    QDateTime firstTime;
    for (int i = 0; i < sk_CMS_SignerInfo_num(signers); ++i) {
        const QDateTime time = signingTime(sk_CMS_SignerInfo_value(signers, i));
        if (!time.isValid()) {
            // The lookup or the time conversion may have queued errors, and this refusal carries
            // no OpenSSL text that would consume them.
            ERR_clear_error();
            return refusal(FailureReason::missingSigningTime);
        }
        if (i == 0)
            firstTime = time;
    }

    // The trusted certificates are loaded only once the signature and signing times have passed,
    // so a bad signature is reported as such even when the CA file is unreadable.
    auto store = trustStore(trust);
    if (auto *refused = std::get_if<Failure>(&store))
        return *refused;
    const BioPtr content = memoryBio(manifest);
    // The same signature over the same bytes has just verified, so what this second pass adds is
    // the chain check. The error text is taken before chainRefusal() starts its own verification,
    // which would add to the queue and then clear it.
    if (CMS_verify(cms.get(), nullptr, std::get<StorePtr>(store).get(), content.get(), nullptr, CMS_BINARY) != 1)
        return chainRefusal(cms.get(), std::get<StorePtr>(store).get(), takeOpenSslError());
    ERR_clear_error();
    return firstTime;
}

} // namespace PassSignature

} // namespace tessera
