// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "signer/TlsServer.h"

#include "signer/SignerError.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <httplib.h>

namespace tessera {

// Builds the HTTPS server in one step: the callback sets up its TLS context, and a failed setup
// becomes a SignerError.
std::unique_ptr<httplib::SSLServer> makeTlsServer(const std::string &certificateChain, const std::string &key)
{
    auto server = std::make_unique<httplib::SSLServer>([&](SSL_CTX &context) {
        // The key check comes last because it compares the certificate and key loaded before it;
        // the first failing call skips the rest.
        return SSL_CTX_set_min_proto_version(&context, TLS1_2_VERSION) == 1
            && SSL_CTX_use_certificate_chain_file(&context, certificateChain.c_str()) == 1
            && SSL_CTX_use_PrivateKey_file(&context, key.c_str(), SSL_FILETYPE_PEM) == 1
            && SSL_CTX_check_private_key(&context) == 1;
    });
    if (!server->is_valid()) {
        // Empties OpenSSL's error queue, so later calls on this thread do not find stale errors.
        ERR_clear_error();
        throw SignerError("certificatul TLS „" + certificateChain + "” sau cheia „" + key
                          + "” nu pot fi încărcate, ori nu se potrivesc");
    }
    return server;
}

} // namespace tessera
