// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "signer/SignService.h"

#include "signer/CmsSigner.h"
#include "signer/Secret.h"
#include "signer/SignerError.h"

#include <httplib.h>

#include <algorithm>
#include <string>

namespace tessera {

namespace {

constexpr char textType[] = "text/plain; charset=utf-8";

void methodNotAllowed(const httplib::Request &, httplib::Response &response)
{
    response.status = 405;
    response.set_header("Allow", "POST");
    response.set_content("Metoda nu este permisă; folosiți POST.\n", textType);
}

bool isDecimal(const std::string &text)
{
    return !text.empty() && text.size() <= 19
        && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Runs before any body is read. A body must come with one plain decimal Content-Length: a chunked
// (or otherwise encoded) body would escape the size limit, and a malformed or repeated length lets
// client and server disagree on where the body ends, so that its rest is read as a second request.
httplib::Server::HandlerResponse refuseUnclearLength(const httplib::Request &request, httplib::Response &response)
{
    if (request.has_header("Transfer-Encoding")) {
        response.status = 411;
        response.set_header("Connection", "close");
        response.set_content("Corpul cererii trebuie trimis cu Content-Length.\n", textType);
        return httplib::Server::HandlerResponse::Handled;
    }
    const std::size_t lengths = request.get_header_value_count("Content-Length");
    if (lengths > 1 || (lengths == 1 && !isDecimal(request.get_header_value("Content-Length")))) {
        response.status = 400;
        response.set_header("Connection", "close");
        response.set_content("Content-Length nu este un număr.\n", textType);
        return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
}

} // namespace

void installSignService(httplib::Server &server, const CmsSigner &signer, const Secret::Check &secret)
{
    server.set_read_timeout(ioTimeoutSeconds, 0);
    server.set_write_timeout(ioTimeoutSeconds, 0);
    server.set_keep_alive_timeout(ioTimeoutSeconds);
    // A proxy sends request after request on the connections it keeps to the service; with
    // cpp-httplib's default of 5 requests per connection it would open, and handshake TLS on, a
    // new one every 5 requests.
    server.set_keep_alive_max_count(keepAliveRequests);
    server.new_task_queue = [] { return new httplib::ThreadPool(workerThreads); };
    server.set_payload_max_length(maxManifestSize);
    // The answer's head and body go out in separate writes: without TCP_NODELAY the second waits
    // for the client's delayed acknowledgement (about 40 ms per request on Linux).
    server.set_tcp_nodelay(true);
    server.set_pre_routing_handler(refuseUnclearLength);

    server.Post(signPath, [&signer, &secret](const httplib::Request &request, httplib::Response &response) {
        if (!request.has_header("X-Tessera-Secret") || !secret.matches(request.get_header_value("X-Tessera-Secret"))) {
            response.status = 403;
            response.set_content("Secret lipsă sau greșit.\n", textType);
            return;
        }
        try {
            response.status = 200;
            response.set_content(signer.sign(request.body), "application/octet-stream");
        } catch (const SignerError &) {
            response.status = 500;
            response.set_content("Semnătura nu a putut fi făcută.\n", textType);
        }
    });
    server.Get(signPath, methodNotAllowed);
    server.Put(signPath, methodNotAllowed);
    server.Patch(signPath, methodNotAllowed);
    server.Delete(signPath, methodNotAllowed);
    server.Options(signPath, methodNotAllowed);

    server.set_error_handler([](const httplib::Request &, httplib::Response &response) {
        if (!response.body.empty())
            return;
        if (response.status == 404)
            response.set_content("Nu există.\n", textType);
        else if (response.status == 413)
            response.set_content("Manifestul depășește 1 MiB.\n", textType);
    });
}

} // namespace tessera
