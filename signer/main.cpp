// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "signer/CmsSigner.h"
#include "signer/DevState.h"
#include "signer/Secret.h"
#include "signer/SignService.h"
#include "signer/SignerError.h"
#include "signer/SignerOptions.h"
#include "signer/TlsServer.h"

#include <httplib.h>

#include <sys/socket.h>

#include <csignal>
#include <iostream>

using namespace tessera;

namespace {

std::string endpoint(const std::string &host, int port, bool plainHttp)
{
    const bool ipv6 = host.find(':') != std::string::npos;
    return (plainHttp ? "http://" : "https://") + (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port)
        + signPath;
}

int run(const SignerOptions &options)
{
    SignerOptions files = options;
    std::string caFile;
    if (options.dev) {
        const DevFiles dev = prepareDevState(options.stateDir);
        files.certificate = dev.signingCertificate;
        files.key = dev.signingKey;
        files.chain.clear(); // the dev signing certificate is issued by the root directly
        files.tlsCertificate = dev.tlsCertificate;
        files.tlsKey = dev.tlsKey;
        files.secretFile = dev.secretFile;
        caFile = dev.caCertificate;
    }

    const CmsSigner signer(files.certificate, files.key, files.chain);
    const Secret::Check secret(Secret::readFile(files.secretFile));
    const std::unique_ptr<httplib::Server> server
        = options.plainHttp ? std::make_unique<httplib::Server>() : makeTlsServer(files.tlsCertificate, files.tlsKey);
    installSignService(*server, signer, secret);
    // cpp-httplib listens with a backlog of 5: a burst of new connections (a proxy moving the load
    // of a failed replica onto this one) would overflow it, and each dropped client would wait a
    // second for its connection attempt to be repeated. The listening socket is remembered as it
    // is made, and its backlog raised once it is bound.
    int listening = -1;
    server->set_socket_options([&listening](socket_t socket) {
        httplib::default_socket_options(socket);
        listening = socket;
    });

    int port = options.port;
    if (port == 0)
        port = server->bind_to_any_port(options.host);
    else if (!server->bind_to_port(options.host, port))
        port = -1;
    if (port <= 0) {
        throw SignerError("nu se poate asculta pe " + options.host + ":" + std::to_string(options.port)
                          + " (adresă greșită sau port ocupat)");
    }

    if (listening >= 0)
        ::listen(listening, SOMAXCONN);

    std::cout << "endpoint=" << endpoint(options.host, port, options.plainHttp) << '\n';
    if (options.dev)
        std::cout << "ca=" << caFile << '\n' << "secret-file=" << files.secretFile << '\n';
    std::cout.flush();

    return server->listen_after_bind() ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    // A client that disconnects mid-answer must not end the process.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        const SignerOptions options = SignerOptions::parse(argc, argv);
        if (options.help) {
            std::cout << SignerOptions::usage();
            return 0;
        }
        return run(options);
    } catch (const SignerError &error) {
        std::cerr << "tessera-signer: " << error.what() << '\n';
        return 2;
    }
}
