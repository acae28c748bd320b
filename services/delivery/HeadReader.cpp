// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/delivery/HeadReader_p.h"

#include "services/delivery/DeliveryLog_p.h"

#include <sys/eventfd.h>
#include <sys/socket.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <optional>

namespace tessera {

namespace {

using Clock = std::chrono::steady_clock;

// The status of the head received so far: nullopt while it is incomplete and within the limits.
// A complete head is cut after its empty line (a body or a second request is never read).
std::optional<HeadStatus> statusOf(std::string &head)
{
    const std::size_t lineEnd = head.find("\r\n");
    if ((lineEnd == std::string::npos ? head.size() : lineEnd) > HeadReader::maxRequestLine)
        return HeadStatus::lineTooLong;
    if (lineEnd == std::string::npos)
        return std::nullopt;
    const std::size_t headersStart = lineEnd + 2;
    const std::size_t end = head.find("\r\n\r\n", lineEnd);
    // The header lines with their CRLFs, without the empty line that ends them.
    const std::size_t headerBytes = end == std::string::npos ? head.size() - headersStart : end + 2 - headersStart;
    if (headerBytes > HeadReader::maxHeaderBytes)
        return HeadStatus::headTooLarge;
    if (end == std::string::npos)
        return std::nullopt;
    head.resize(end + 4);
    return HeadStatus::complete;
}

} // namespace

HeadReader::HeadReader(std::size_t maxConnections, std::chrono::milliseconds timeout, int wake, Ready ready)
    : m_maxConnections(maxConnections)
    , m_timeout(timeout)
    , m_wake(wake)
    , m_ready(std::move(ready))
    , m_admittedEvent(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

HeadReader::~HeadReader()
{
    stop();
    if (m_admittedEvent >= 0)
        ::close(m_admittedEvent);
}

void HeadReader::start()
{
    m_thread = std::thread([this] { run(); });
}

void HeadReader::admit(int socket)
{
    {
        const std::lock_guard lock(m_mutex);
        if (!m_stopped && m_admittedEvent >= 0) {
            m_admitted.push_back(socket);
            ::eventfd_write(m_admittedEvent, 1);
            return;
        }
    }
    ::close(socket);
}

void HeadReader::finished()
{
    --m_handedOn;
}

void HeadReader::stop()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopped = true;
    }
    if (m_admittedEvent >= 0)
        ::eventfd_write(m_admittedEvent, 1);
    if (m_thread.joinable())
        m_thread.join();
    for (const Waiting &waiting : m_waiting)
        ::close(waiting.socket);
    m_waiting.clear();
    const std::lock_guard lock(m_mutex);
    for (const int socket : m_admitted)
        ::close(socket);
    m_admitted.clear();
}

void HeadReader::takeAdmitted()
{
    eventfd_t ignored = 0;
    ::eventfd_read(m_admittedEvent, &ignored);
    std::vector<int> admitted;
    {
        const std::lock_guard lock(m_mutex);
        admitted.swap(m_admitted);
    }
    for (const int socket : admitted) {
        if (m_waiting.size() + m_handedOn >= m_maxConnections) {
            if (m_waiting.empty()) {
                // Every place holds a request being answered: the newcomer waits for none.
                qCDebug(lcDelivery) << "closed a new connection: all" << m_maxConnections << "places answer requests";
                ::close(socket);
                continue;
            }
            // The oldest connection still without a whole head makes room: a client that sends its
            // request at once (a phone) is never the one that waits longest.
            qCDebug(lcDelivery) << "closed the connection waiting longest for its head: all" << m_maxConnections
                                << "places taken";
            ::close(m_waiting.front().socket);
            m_waiting.pop_front();
        }
        m_waiting.push_back({socket, Clock::now() + m_timeout, {}});
    }
}

bool HeadReader::readFrom(Waiting &waiting)
{
    char buffer[2048];
    for (;;) {
        const ssize_t received = ::recv(waiting.socket, buffer, sizeof buffer, MSG_DONTWAIT);
        if (received < 0 && errno == EINTR)
            continue;
        if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        if (received <= 0) {
            qCDebug(lcDelivery) << "closed without an answer: the client left before its request head was whole";
            ::close(waiting.socket);
            return false;
        }
        waiting.head.append(buffer, std::size_t(received));
        if (const std::optional<HeadStatus> status = statusOf(waiting.head)) {
            ++m_handedOn;
            m_ready(waiting.socket, *status, *status == HeadStatus::complete ? std::move(waiting.head) : std::string());
            return false;
        }
    }
}

void HeadReader::run()
{
    std::vector<pollfd> fds;
    for (;;) {
        fds.clear();
        fds.push_back({m_wake, POLLIN, 0});
        fds.push_back({m_admittedEvent, POLLIN, 0});
        Clock::time_point next = Clock::time_point::max();
        for (const Waiting &waiting : m_waiting) {
            fds.push_back({waiting.socket, POLLIN, 0});
            next = std::min(next, waiting.deadline);
        }
        int wait = -1;
        if (next != Clock::time_point::max()) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now()).count();
            wait = int(std::clamp<long long>(left, 0, INT_MAX));
        }
        const int ready = ::poll(fds.data(), fds.size(), wait);
        if (ready < 0 && errno != EINTR)
            return;
        if (fds[0].revents != 0)
            return; // the server closes; stop() closes what is held

        // The sockets of fds follow m_waiting's order as it was when polled.
        std::deque<Waiting> kept;
        const Clock::time_point now = Clock::now();
        for (std::size_t i = 0; i < m_waiting.size(); ++i) {
            Waiting &waiting = m_waiting[i];
            if (ready > 0 && fds[i + 2].revents != 0 && !readFrom(waiting))
                continue;
            if (now >= waiting.deadline) {
                qCDebug(lcDelivery) << "closed without an answer: no whole request head in time";
                ::close(waiting.socket);
                continue;
            }
            kept.push_back(std::move(waiting));
        }
        m_waiting.swap(kept);
        if (ready > 0 && fds[1].revents != 0) {
            {
                const std::lock_guard lock(m_mutex);
                if (m_stopped)
                    return;
            }
            takeAdmitted();
        }
    }
}

} // namespace tessera
