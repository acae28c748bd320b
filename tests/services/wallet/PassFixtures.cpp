// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/services/wallet/PassFixtures.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtEndian>

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <zip.h>

#include <stdexcept>

namespace tessera {

namespace {

// Builds signed pass archives in memory, good ones and deliberately inconsistent ones. A
// TestSigner creates a CA and a signing certificate; content files get a manifest of digests, the
// manifest gets a CMS signature, and all of them are zipped, which goodPass does in one call. The
// patching functions then change bytes of a finished archive, locating an entry's two headers
// through findEntry. OpenSSL and libzip results passed to require throw std::runtime_error on
// failure, so a broken fixture stops the test instead of yielding a bad archive.
struct OpenSslFree
{
    // The overload is chosen by pointer type, so one deleter serves all four smart pointers.
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
    void operator()(X509 *cert) const { X509_free(cert); }
    void operator()(BIO *bio) const { BIO_free(bio); }
    void operator()(CMS_ContentInfo *cms) const { CMS_ContentInfo_free(cms); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, OpenSslFree>;
using CertPtr = std::unique_ptr<X509, OpenSslFree>;
using BioPtr = std::unique_ptr<BIO, OpenSslFree>;
using CmsPtr = std::unique_ptr<CMS_ContentInfo, OpenSslFree>;

// Unlike assert, it also works in release builds, where calls made inside its argument must still
// run.
void require(bool ok, const char *what)
{
    if (!ok)
        throw std::runtime_error(what);
}

// Takes the value in the syntax of OpenSSL's configuration files, such as "critical,CA:TRUE".
void addExtension(X509 *cert, X509 *issuer, int nid, const char *value)
{
    X509V3_CTX context;
    // The context starts uninitialised; this marks it as having no configuration database.
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION *extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    require(extension && X509_add_ext(cert, extension, -1) == 1, "extension");
    // X509_add_ext stored a copy, so this one is still ours to free.
    X509_EXTENSION_free(extension);
}

/// A certificate for `key` named `commonName`, signed by `issuerKey` (self-signed when `issuer` is null).
CertPtr makeCertificate(EVP_PKEY *key, const QString &commonName, long serial, X509 *issuer, EVP_PKEY *issuerKey,
                        bool authority)
{
    CertPtr cert(X509_new());
    // Versions count from zero: 2 means X.509 v3, the version that allows extensions.
    require(cert && X509_set_version(cert.get(), 2) == 1, "version");
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    // Valid from an hour ago until 30 days from now, so a slightly slow clock doesn't reject it.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 30L * 24 * 3600);
    // Has to come before the extensions, since the subject key identifier is a hash of this key.
    require(X509_set_pubkey(cert.get(), key) == 1, "public key");
    // The name belongs to the certificate, so the entry added below changes it in place.
    X509_NAME *name = X509_get_subject_name(cert.get());
    const QByteArray cn = commonName.toUtf8();
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char *>(cn.constData()), -1,
                               -1, 0);
    require(X509_set_issuer_name(cert.get(), issuer ? X509_get_subject_name(issuer) : name) == 1, "issuer");
    X509 *signer = issuer ? issuer : cert.get();
    // Must precede the authority key identifier: a self-signed certificate reads that one from its
    // own subject key identifier.
    addExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    addExtension(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
    if (authority) {
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature");
        addExtension(cert.get(), signer, NID_ext_key_usage, "codeSigning");
    }
    // Signing comes last because the signature covers all the fields set above.
    require(X509_sign(cert.get(), issuerKey, EVP_sha256()) > 0, "sign certificate");
    return cert;
}

// Copies the bytes, because the memory behind the pointer belongs to the BIO.
QByteArray bioBytes(BIO *bio)
{
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return QByteArray(data, qsizetype(size));
}

// Works at unaligned offsets. The caller must make sure that four bytes exist from `at` on.
quint32 read32(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}
quint16 read16(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

// Offsets from the start of the archive; -1 in both means that the entry wasn't found.
struct HeaderPlaces
{
    qsizetype central = -1;
    qsizetype local = -1;
};

/// Finds the central directory header and the local header of entry `name`.
HeaderPlaces findEntry(const QByteArray &archive, const QByteArray &name)
{
    // The record sits at the end of the archive, so the search runs backwards. The entry count is
    // at its byte 10 and the offset of the central directory at 16.
    const qsizetype end = archive.lastIndexOf(QByteArray::fromHex("504b0506"));
    require(end >= 0, "no end of central directory");
    const quint16 count = read16(archive, end + 10);
    qsizetype at = read32(archive, end + 16);
    for (quint16 i = 0; i < count; ++i) {
        require(read32(archive, at) == 0x02014b50, "central header");
        const quint16 nameLength = read16(archive, at + 28);
        // A header has 46 fixed bytes, then name, extra field and comment. For "icon.png" without
        // the last two, the next header is 46 + 8 = 54 bytes on.
        const qsizetype next = at + 46 + nameLength + read16(archive, at + 30) + read16(archive, at + 32);
        if (archive.mid(at + 46, nameLength) == name)
            return {at, qsizetype(read32(archive, at + 42))};
        at = next;
    }
    return {};
}

} // namespace

struct TestSigner::Keys
{
    KeyPtr caKey;
    CertPtr ca;
    KeyPtr signerKey;
    CertPtr signer;
};

// The CA comes first: the signing certificate takes its issuer name and authority key identifier
// from it and is signed with its key.
TestSigner::TestSigner(const QString &caName)
    : m_keys(std::make_unique<Keys>())
{
    m_keys->caKey.reset(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    m_keys->signerKey.reset(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    require(m_keys->caKey && m_keys->signerKey, "key generation");
    m_keys->ca = makeCertificate(m_keys->caKey.get(), caName, 1, nullptr, m_keys->caKey.get(), true);
    m_keys->signer = makeCertificate(m_keys->signerKey.get(), caName + QStringLiteral(" – semnare pass"), 2,
                                     m_keys->ca.get(), m_keys->caKey.get(), false);
}

// Defaulted here, after Keys is complete, because destroying or moving the unique_ptr to it may
// need to delete it.
TestSigner::~TestSigner() = default;
TestSigner::TestSigner(TestSigner &&) noexcept = default;
TestSigner &TestSigner::operator=(TestSigner &&) noexcept = default;

QByteArray TestSigner::caPem() const
{
    BioPtr out(BIO_new(BIO_s_mem()));
    require(PEM_write_bio_X509(out.get(), m_keys->ca.get()) == 1, "PEM");
    return bioBytes(out.get());
}

QByteArray TestSigner::sign(const QByteArray &content, bool signingTime, bool detached) const
{
    // Refers to the content without copying it, so the content must outlive the CMS_sign call.
    BioPtr in(BIO_new_mem_buf(content.constData(), int(content.size())));
    // Keeps the bytes as they are; otherwise line endings would be converted before hashing.
    unsigned flags = CMS_BINARY;
    if (detached)
        flags |= CMS_DETACHED;
    if (!signingTime)
        flags |= CMS_NOATTR;
    // No further certificates are passed: the result carries the signer's certificate but not the
    // CA, which a verifier must get from elsewhere, such as caPem.
    CmsPtr cms(CMS_sign(m_keys->signer.get(), m_keys->signerKey.get(), nullptr, in.get(), flags));
    require(cms != nullptr, "CMS_sign");
    BioPtr out(BIO_new(BIO_s_mem()));
    require(i2d_CMS_bio(out.get(), cms.get()) == 1, "DER");
    return bioBytes(out.get());
}

namespace PassFixtures {

QByteArray smallPng(QRgb colour, int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QJsonObject passJson(const QString &serialNumber)
{
    const QJsonObject barcode{{QStringLiteral("format"), QStringLiteral("PKBarcodeFormatQR")},
                              {QStringLiteral("message"), QStringLiteral("2901234567890")},
                              {QStringLiteral("messageEncoding"), QStringLiteral("iso-8859-1")}};
    const QJsonObject backField{{QStringLiteral("key"), QStringLiteral("code")},
                                {QStringLiteral("label"), QStringLiteral("Cod")},
                                {QStringLiteral("value"), QStringLiteral("2901234567890")}};
    const QJsonObject storeCard{{QStringLiteral("headerFields"), QJsonArray()},
                                {QStringLiteral("primaryFields"), QJsonArray()},
                                {QStringLiteral("secondaryFields"), QJsonArray()},
                                {QStringLiteral("auxiliaryFields"), QJsonArray()},
                                {QStringLiteral("backFields"), QJsonArray{backField}}};
    return {{QStringLiteral("formatVersion"), 1},
            {QStringLiteral("passTypeIdentifier"), QStringLiteral("pass.ro.tessera.test")},
            {QStringLiteral("teamIdentifier"), QStringLiteral("A1B2C3D4E5")},
            {QStringLiteral("serialNumber"), serialNumber},
            {QStringLiteral("organizationName"), QStringLiteral("Librăria Cărturești")},
            {QStringLiteral("description"), QStringLiteral("Card de fidelitate")},
            {QStringLiteral("backgroundColor"), QStringLiteral("rgb(255, 128, 0)")},
            {QStringLiteral("foregroundColor"), QStringLiteral("rgb(255, 255, 255)")},
            {QStringLiteral("labelColor"), QStringLiteral("rgb(176, 176, 181)")},
            {QStringLiteral("barcodes"), QJsonArray{barcode}},
            {QStringLiteral("storeCard"), storeCard}};
}

// Both icon names share the same bytes, so their digests in the manifest are equal.
QList<ArchiveEntry> contentFiles(const QJsonObject &pass)
{
    const QByteArray icon = smallPng(qRgb(255, 128, 0), 29, 29);
    return {{QStringLiteral("pass.json"), QJsonDocument(pass).toJson()},
            {QStringLiteral("icon.png"), icon},
            {QStringLiteral("icon@2x.png"), icon},
            {QStringLiteral("strip.png"), smallPng(qRgb(28, 28, 30), 375, 144)}};
}

// Maps each name to the SHA-1 of its bytes in hex. QJsonObject sorts its keys, so the order of the
// files doesn't matter, and a repeated name keeps the last digest.
QByteArray manifestOf(const QList<ArchiveEntry> &files)
{
    QJsonObject manifest;
    for (const auto &[name, bytes] : files)
        manifest.insert(name, QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex()));
    return QJsonDocument(manifest).toJson(QJsonDocument::Compact);
}

QList<ArchiveEntry> signedFiles(const QList<ArchiveEntry> &content, const TestSigner &signer)
{
    QList<ArchiveEntry> files = content;
    // Computed before the two files below are added, so it lists neither itself nor the signature.
    // The bytes signed are exactly the bytes stored.
    const QByteArray manifest = manifestOf(content);
    files.append({QStringLiteral("manifest.json"), manifest});
    files.append({QStringLiteral("signature"), signer.sign(manifest)});
    return files;
}

// An empty password leaves the entries unencrypted. A name that ends in a slash becomes a
// directory and its bytes are ignored.
QByteArray zipArchive(const QList<ArchiveEntry> &entries, const QString &aesPassword)
{
    const QByteArray secret = aesPassword.toUtf8();
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    require(buffer != nullptr, "buffer source");
    zip_t *archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    require(archive != nullptr, "open for writing");
    // zip_close gives up the archive's reference to the buffer; this extra one keeps it alive for
    // reading the result back.
    zip_source_keep(buffer);
    for (const auto &[name, bytes] : entries) {
        const QByteArray encoded = name.toUtf8();
        if (encoded.endsWith('/')) {
            require(zip_dir_add(archive, encoded.constData(), ZIP_FL_ENC_UTF_8) >= 0, "directory entry");
            continue;
        }
        // libzip doesn't copy the data and reads it only in zip_close, so `entries` must stay
        // unchanged until then.
        zip_source_t *data = zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        const zip_int64_t index = data ? zip_file_add(archive, encoded.constData(), data, ZIP_FL_ENC_UTF_8) : -1;
        // zip_file_add takes over the source only when it succeeds.
        if (index < 0)
            zip_source_free(data);
        require(index >= 0, "add entry");
        require(zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 6) == 0, "deflate");
        if (!secret.isEmpty()) {
            require(zip_file_set_encryption(archive, zip_uint64_t(index), ZIP_EM_AES_256, secret.constData()) == 0,
                    "encryption");
        }
    }
    // The compression, encryption and writing happen here, so errors in them show up only now.
    require(zip_close(archive) == 0, "close");

    zip_stat_t stat;
    zip_stat_init(&stat);
    require(zip_source_stat(buffer, &stat) == 0 && zip_source_open(buffer) == 0, "read back");
    QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
    require(zip_source_read(buffer, bytes.data(), stat.size) == zip_int64_t(stat.size), "read back");
    zip_source_close(buffer);
    zip_source_free(buffer);
    return bytes;
}

QByteArray goodPass(const TestSigner &signer, const QJsonObject &pass)
{
    return zipArchive(signedFiles(contentFiles(pass), signer));
}

// Changes the declared uncompressed size in both headers, which therefore still agree with each
// other; the compressed data stays as it was.
QByteArray withDeclaredSize(QByteArray archive, const QString &name, quint32 size)
{
    const HeaderPlaces places = findEntry(archive, name.toUtf8());
    require(places.central >= 0 && read32(archive, places.local) == 0x04034b50, "entry to patch");
    // With this flag set the real sizes follow the data, and patching the local header would have
    // no meaning.
    require(!(read16(archive, places.local + 6) & 0x0008), "sizes in a data descriptor");
    qToLittleEndian<quint32>(size, archive.data() + places.central + 24);
    qToLittleEndian<quint32>(size, archive.data() + places.local + 22);
    return archive;
}

QByteArray withRenamedEntry(QByteArray archive, const QString &from, const QString &to)
{
    const QByteArray oldName = from.toUtf8();
    const QByteArray newName = to.toUtf8();
    // A name of another length would shift all that follows and invalidate the stored offsets.
    // "icon.png" can become "logo.png", both 8 bytes.
    require(oldName.size() == newName.size(), "names of one length");
    const HeaderPlaces places = findEntry(archive, oldName);
    require(places.central >= 0, "entry to rename");
    archive.replace(places.central + 46, newName.size(), newName);
    archive.replace(places.local + 30, newName.size(), newName);
    return archive;
}

// Returns where the entry's stored data begins, or -1 when there is no such entry.
qsizetype entryDataOffset(const QByteArray &archive, const QString &name)
{
    const HeaderPlaces places = findEntry(archive, name.toUtf8());
    if (places.local < 0)
        return -1;
    // The lengths come from the local header, whose extra field may differ from the central one.
    // For "pass.json" at offset 0 without an extra field the data starts at 30 + 9 = 39.
    return places.local + 30 + read16(archive, places.local + 26) + read16(archive, places.local + 28);
}

} // namespace PassFixtures

// Returns the path of the written ca.pem, or an empty string on failure. The directory must
// already exist.
QString PassFixtures::writeCaFile(const TestSigner &signer, const QString &directory)
{
    QFile ca(directory + QStringLiteral("/ca.pem"));
    if (!ca.open(QIODevice::WriteOnly) || ca.write(signer.caPem()) < 0)
        return {};
    return ca.fileName();
}

} // namespace tessera
