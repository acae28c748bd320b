// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

namespace tessera {

/// The command line of tessera-signer.
struct SignerOptions
{
    bool help = false;
    /// Development mode: make or reuse a local CA, certificates and secret in `stateDir`, loopback only.
    bool dev = false;
    /// --plain-http: plain HTTP instead of HTTPS, for a replica behind a proxy on the same machine
    /// (the proxy ends TLS); loopback addresses only, and --tls-cert/--tls-key are not needed.
    bool plainHttp = false;
    std::string stateDir;
    std::string certificate; ///< --cert: the signing certificate (PEM)
    std::string key; ///< --key: its private key (PEM file, unencrypted) or a PKCS#11 URI of it in a token
    std::string chain; ///< --chain: intermediate certificates put into every signature (PEM)
    std::string tlsCertificate; ///< --tls-cert: the TLS server certificate chain (PEM)
    std::string tlsKey; ///< --tls-key: its private key (PEM)
    std::string secretFile; ///< --secret-file: owner-only file holding the shared secret
    std::string host = "127.0.0.1";
    int port = 8443; ///< 0 picks a free port

    /// Parses `argv`. Throws SignerError, with a Romanian message, for an unknown option, a missing
    /// value, a malformed --listen, a missing required file option, or a non-loopback address in
    /// development mode or with --plain-http.
    [[nodiscard]] static SignerOptions parse(int argc, const char *const *argv);

    /// The --help text.
    [[nodiscard]] static std::string usage();
};

/// Returns true when `host` is "localhost", an IPv4 address in 127.0.0.0/8 or "::1".
[[nodiscard]] bool isLoopbackAddress(const std::string &host);

} // namespace tessera
