// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tessera {

/// What became of a request head.
enum class HeadStatus {
    complete, ///< the head arrived whole, up to and with its empty line
    lineTooLong, ///< the request line is longer than HeadReader::maxRequestLine
    headTooLarge, ///< the header lines are longer than HeadReader::maxHeaderBytes together
};

/// Reads the request heads of a link's connections, all of them on one thread of its own, so that a
/// connection that sends nothing holds no worker and costs only its place. It holds at most
/// `maxConnections` connections open, counting those handed on and not yet finished(): a new
/// connection beyond them takes the place of the oldest one still waiting for its head (which is
/// closed), or is closed at once when none waits. A connection whose head has not arrived whole
/// within `timeout` of its arrival is closed without a word, as is one whose client leaves.
class HeadReader
{
public:
    /// The longest request line taken, without its CRLF.
    static constexpr std::size_t maxRequestLine = 2 * 1024;
    /// The most bytes of header lines taken after the request line.
    static constexpr std::size_t maxHeaderBytes = 8 * 1024;

    /// Called on the reader's thread with a connection it hands on, its status and, when complete,
    /// its head (what follows the head is left unread). The receiver owns the socket and calls
    /// finished() once it has closed it.
    using Ready = std::function<void(int socket, HeadStatus status, std::string head)>;

    /// `wake` is an eventfd that becomes readable when the server closes.
    HeadReader(std::size_t maxConnections, std::chrono::milliseconds timeout, int wake, Ready ready);
    ~HeadReader();
    HeadReader(const HeadReader &) = delete;
    HeadReader &operator=(const HeadReader &) = delete;

    /// Starts the reader's thread.
    void start();
    /// Takes a new connection (any thread); closes it when the reader has stopped.
    void admit(int socket);
    /// A connection handed on was closed: its place is free (any thread).
    void finished();
    /// Stops the thread and closes every connection it holds; nothing is handed on afterwards.
    void stop();

private:
    struct Waiting
    {
        int socket;
        std::chrono::steady_clock::time_point deadline;
        std::string head;
    };

    void run();
    void takeAdmitted();
    /// Reads what `waiting` has sent; returns false when it is done with (handed on or closed).
    bool readFrom(Waiting &waiting);

    const std::size_t m_maxConnections;
    const std::chrono::milliseconds m_timeout;
    const int m_wake;
    const Ready m_ready;
    int m_admittedEvent = -1; ///< an eventfd, readable when m_admitted holds sockets

    mutable std::mutex m_mutex; ///< guards m_admitted and m_stopped
    std::vector<int> m_admitted;
    bool m_stopped = false;

    std::deque<Waiting> m_waiting; ///< the reader thread's own, oldest first
    std::atomic<std::size_t> m_handedOn{0};
    std::thread m_thread;
};

} // namespace tessera
