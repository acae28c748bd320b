// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/Failure.h"

#include <QHostAddress>
#include <QString>

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace tessera {

/// The HTTP server behind a PassLink: cpp-httplib's accept loop, parser and answer writer, with the
/// reading of each request head taken over, so that it has limits of its own and a deadline for the
/// whole head rather than for each read. One request per connection; it answers GET and HEAD of
/// exactly one path with the pass, and nothing else.
class LinkServer final : public httplib::Server
{
public:
    /// What is served, and where.
    struct Answer
    {
        std::string path; ///< "/TOKEN/NAME.pkpass", compared with the request target byte for byte
        std::string fileName; ///< "NAME.pkpass", for Content-Disposition
        std::string body; ///< the pass
    };

    /// Called on a worker thread of the server each time the pass was written in full for a GET,
    /// with the client's address.
    using Completion = std::function<void(const QString &client)>;

    /// The longest request line taken, without its CRLF; a longer one is answered 414.
    static constexpr std::size_t maxRequestLine = 2 * 1024;
    /// The most bytes of header lines taken after the request line; more is answered 431.
    static constexpr std::size_t maxHeaderBytes = 8 * 1024;
    /// Worker threads: connections served at once.
    static constexpr std::size_t workerThreads = 8;

    /// `requestTimeout` bounds the time from taking a connection until its whole request head has
    /// arrived, each wait to send, and the wait for the client to close after the answer.
    LinkServer(Answer answer, std::chrono::milliseconds requestTimeout, Completion completed);
    ~LinkServer() override;

    /// Binds to `address` and `port` (0: the system picks one). Returns the port; fails with
    /// portInUse, addressNotLocal, portNeedsPrivilege, or listenFailed and the system's error number.
    [[nodiscard]] Result<int> bindTo(const QHostAddress &address, quint16 port);
    /// Starts accepting on a thread of its own; returns once it accepts.
    void start();
    /// Closes the listening socket, cuts every connection short (waits and transfers end at once)
    /// and joins every thread. Nothing is served afterwards. Safe to call more than once.
    void shutDown();

private:
    bool process_and_close_socket(socket_t sock) override;
    /// Reads the request head and answers it. Returns false when nothing was answered (the head
    /// did not arrive in time, the client left, the server closes).
    bool serve(socket_t sock);
    void respond(const httplib::Request &request, httplib::Response &response) const;

    const Answer m_answer;
    const std::chrono::milliseconds m_timeout;
    const Completion m_completed;
    int m_wake = -1; ///< an eventfd, readable once the server closes
    std::atomic<bool> m_closing{false};
    std::atomic<bool> m_listenEnded{false};
    std::thread m_thread;
};

} // namespace tessera
