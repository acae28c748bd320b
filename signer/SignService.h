// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <ctime>

namespace httplib {
class Server;
}
namespace tessera {

class CmsSigner;
namespace Secret {
class Check;
}

/// The path that takes signing requests.
inline constexpr char signPath[] = "/tessera/sign.php";

/// The largest manifest accepted, in bytes (1 MiB); larger bodies are answered with 413.
inline constexpr std::size_t maxManifestSize = 1024 * 1024;

/// How long a connection may stay silent while a request is read or an answer written, in seconds.
inline constexpr std::time_t ioTimeoutSeconds = 5;

/// How many connections the service serves at once, one thread each. A proxy in front keeps
/// connections open between requests, and each open connection holds a thread until it has been
/// idle for ioTimeoutSeconds; further connections wait, TLS handshake included, for a free thread.
inline constexpr std::size_t workerThreads = 64;

/// How many requests one connection may carry before the service closes it.
inline constexpr std::size_t keepAliveRequests = 1000;

/// Sets up `server` as the signing service: POST at signPath with the right "X-Tessera-Secret" is
/// answered 200 with the detached CMS signature (DER, application/octet-stream) of exactly the
/// posted bytes; a wrong or missing secret gets 403, other methods on signPath 405, bodies past
/// maxManifestSize 413, other paths 404; a body sent without one plain decimal Content-Length
/// (chunked, or a length that is repeated or not a number) is refused before it is read, with 411
/// or 400. Read and write time-outs, the body limit and the workerThreads threads are set too.
/// Nothing is logged. `signer` and `secret` must outlive the server.
void installSignService(httplib::Server &server, const CmsSigner &signer, const Secret::Check &secret);

} // namespace tessera
