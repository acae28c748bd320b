// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/Failure.h"
#include "services/delivery/HeadReader_p.h"

#include <QHostAddress>
#include <QString>

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace tessera {

/// The HTTP server behind a PassLink: cpp-httplib's accept loop, parser and answer writer. Request
/// heads are read by a HeadReader, all connections at once on one thread with limits of their own
/// and a deadline for the whole head, so that connections that send nothing hold no worker; only a
/// whole head goes to a worker. One request per connection; it answers GET and HEAD of exactly one
/// path with the pass, and nothing else.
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

    /// Called on a worker thread of the server each time a client had the whole pass for a GET: it
    /// was sent in full, and the client closed the connection in order with every byte acknowledged.
    /// With the client's address.
    using Completion = std::function<void(const QString &client)>;

    /// Worker threads: requests answered at once.
    static constexpr std::size_t workerThreads = 8;
    /// Connections held open at once, waiting for their head or being answered (HeadReader).
    static constexpr std::size_t maxConnections = 16;

    /// `requestTimeout` bounds the time from taking a connection until its whole request head has
    /// arrived, each wait to send, and each wait without progress for the client to take the pass
    /// and close.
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
    /// Hands a new connection to the HeadReader (on the accepting thread).
    bool process_and_close_socket(socket_t sock) override;
    /// Gives a connection whose head is read to a worker, which answers it, closes it and frees its
    /// place (on the reader's thread).
    void handOn(int sock, HeadStatus status, std::string head);
    /// Answers `head` on `sock` and ends the exchange; reports a whole download (on a worker).
    void answer(int sock, HeadStatus status, const std::string &head);
    void respond(const httplib::Request &request, httplib::Response &response) const;

    const Answer m_answer;
    const std::chrono::milliseconds m_timeout;
    const Completion m_completed;
    int m_wake = -1; ///< an eventfd, readable once the server closes
    std::atomic<bool> m_closing{false};
    std::atomic<bool> m_listenEnded{false};
    std::unique_ptr<HeadReader> m_heads;
    std::unique_ptr<httplib::ThreadPool> m_workers;
    std::thread m_thread;
};

} // namespace tessera
