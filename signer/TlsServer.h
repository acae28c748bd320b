// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <memory>
#include <string>

namespace httplib {
class SSLServer;
}

namespace tessera {

/// Returns an HTTPS server that presents the certificate chain of the PEM file `certificateChain`
/// (leaf first) with the private key of `key`, TLS 1.2 or later. Throws SignerError when the files
/// cannot be loaded or do not match.
[[nodiscard]] std::unique_ptr<httplib::SSLServer> makeTlsServer(const std::string &certificateChain,
                                                                const std::string &key);

} // namespace tessera
