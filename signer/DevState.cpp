// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "signer/DevState.h"

#include "signer/CmsSigner.h"
#include "signer/DevCertificates.h"
#include "signer/PemFiles_p.h"
#include "signer/PrivateFile_p.h"
#include "signer/Secret.h"
#include "signer/SignerError.h"

#include <ctime>
#include <filesystem>

namespace tessera {

namespace {

bool exists(const std::string &path)
{
    std::error_code error;
    return std::filesystem::exists(path, error);
}

// True when the certificate is still valid a day from now.
bool validForADay(const std::string &path)
{
    const Ssl::Certificate certificate = PemFiles::readCertificate(path);
    time_t tomorrow = std::time(nullptr) + 24 * 60 * 60;
    return X509_cmp_time(X509_get0_notAfter(certificate.get()), &tomorrow) > 0;
}

// True when the certificates and keys load, match, and stay valid for at least a day.
bool certificatesUsable(const DevFiles &files)
{
    try {
        const CmsSigner signer(files.signingCertificate, files.signingKey, files.caCertificate);
        const Ssl::Certificate tls = PemFiles::readCertificate(files.tlsCertificate);
        const Ssl::Key tlsKey = PemFiles::readPrivateKey(files.tlsKey);
        return X509_check_private_key(tls.get(), tlsKey.get()) == 1 && validForADay(files.caCertificate)
            && validForADay(files.signingCertificate) && validForADay(files.tlsCertificate);
    } catch (const SignerError &) {
        return false;
    }
}

void makeCertificates(const DevFiles &files)
{
    const DevCertificates::Issued ca = DevCertificates::makeCa();
    const DevCertificates::Issued signing = DevCertificates::makeSigningCertificate(ca);
    const DevCertificates::Issued tls = DevCertificates::makeTlsCertificate(ca);
    // Keys first and the CA last, so a state cut short never pairs a new CA with old leaves
    // unnoticed: every file is checked again on the next start. The CA's own key is not kept.
    PrivateFile::write(files.signingKey, PemFiles::privateKeyPem(signing.key.get()));
    PrivateFile::write(files.signingCertificate, PemFiles::certificatePem(signing.certificate.get()));
    PrivateFile::write(files.tlsKey, PemFiles::privateKeyPem(tls.key.get()));
    PrivateFile::write(files.tlsCertificate, PemFiles::certificatePem(tls.certificate.get()));
    PrivateFile::write(files.caCertificate, PemFiles::certificatePem(ca.certificate.get()));
}

} // namespace

DevFiles DevFiles::in(const std::string &directory)
{
    const std::filesystem::path folder = std::filesystem::absolute(directory);
    auto file = [&](const char *name) { return (folder / name).string(); };
    return DevFiles{file("ca.pem"),       file("signing-cert.pem"), file("signing-key.pem"),
                    file("tls-cert.pem"), file("tls-key.pem"),      file("secret")};
}

DevFiles prepareDevState(const std::string &directory)
{
    const DevFiles files = DevFiles::in(directory);
    PrivateFile::ensureFolder(std::filesystem::absolute(directory).string());

    // A secret that is present must be private and well-formed; it is never replaced silently.
    if (exists(files.secretFile))
        (void)Secret::readFile(files.secretFile);
    else
        PrivateFile::write(files.secretFile, Secret::generate() + '\n');

    if (!certificatesUsable(files))
        makeCertificates(files);
    return files;
}

} // namespace tessera
