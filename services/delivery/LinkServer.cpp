// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/delivery/LinkServer_p.h"

#include "services/delivery/DeliveryLog_p.h"

#include <arpa/inet.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <netdb.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

namespace tessera {

namespace {

using Clock = std::chrono::steady_clock;

constexpr char passType[] = "application/vnd.apple.pkpass";
// The most that is read and dropped after an answer, and for how long when nothing waits on the
// client's close (see endAfterAnswer()).
constexpr std::size_t lingerBytes = 64 * 1024;
constexpr std::chrono::milliseconds lingerTime{1000};
// How often the bytes of an answer not yet acknowledged are looked at once the client has closed.
constexpr std::chrono::milliseconds acknowledgementStep{10};

// Runs each job on the thread that hands it over: cpp-httplib's accept loop, whose job for a new
// connection (process_and_close_socket()) only hands it to the HeadReader.
class OnTheAcceptingThread final : public httplib::TaskQueue
{
public:
    void enqueue(std::function<void()> job) override { job(); }
    void shutdown() override { }
};

// The request of the connection a worker thread is answering: what the answer handler, which
// cpp-httplib calls with the request alone, reports back to that connection.
struct Exchange
{
    bool passForGet = false;
    bool answered = false; ///< respond() ran: the parser took the request
};
thread_local Exchange *currentExchange = nullptr;

enum class Wait { ready, timedOut, woken, failed };

// Waits until `socket` has one of `events`, the server closes (`wake` becomes readable) or the
// deadline passes, whichever is first.
Wait waitFor(int socket, short events, int wake, Clock::time_point deadline)
{
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return Wait::timedOut;
        pollfd fds[2] = {{socket, events, 0}, {wake, POLLIN, 0}};
        const int ready = ::poll(fds, 2, int(std::min<long long>(left, INT_MAX)));
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return Wait::failed;
        }
        if (fds[1].revents != 0)
            return Wait::woken;
        if (fds[0].revents != 0)
            return Wait::ready; // an error or hang-up too: the next recv or send reports it
    }
}

// Sends all of `data`, each wait for room bounded by `timeout`. Returns false when the client is
// gone, too slow, or the server closes.
bool sendAll(int socket, int wake, const char *data, std::size_t size, std::chrono::milliseconds timeout)
{
    while (size > 0) {
        if (waitFor(socket, POLLOUT, wake, Clock::now() + timeout) != Wait::ready)
            return false;
        const ssize_t sent = ::send(socket, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
                continue;
            return false;
        }
        data += sent;
        size -= std::size_t(sent);
    }
    return true;
}

bool socketAddress(int socket, bool peer, std::string &ip, int &port)
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    auto *generic = reinterpret_cast<sockaddr *>(&address);
    if ((peer ? ::getpeername(socket, generic, &length) : ::getsockname(socket, generic, &length)) != 0)
        return false;
    char host[NI_MAXHOST] = {};
    char service[NI_MAXSERV] = {};
    if (::getnameinfo(generic, length, host, sizeof host, service, sizeof service, NI_NUMERICHOST | NI_NUMERICSERV)
        != 0)
        return false;
    ip = host;
    port = std::atoi(service);
    return true;
}

// The client's address, for the "tessera.delivery" trace.
QString clientOf(int socket)
{
    std::string ip;
    int port = 0;
    return socketAddress(socket, true, ip, port) ? QString::fromStdString(ip) : QStringLiteral("?");
}

bool namesHeader(std::string_view line, std::string_view name)
{
    if (line.size() <= name.size() || line[name.size()] != ':')
        return false;
    return std::equal(name.begin(), name.end(), line.begin(),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

// The head without its Range and If-Range lines: the pass is always sent whole, which a server may
// do for any range request, so that every download is the complete file.
std::string withoutRanges(const std::string &head)
{
    std::string kept;
    kept.reserve(head.size());
    std::size_t start = 0;
    while (start < head.size()) {
        const std::size_t end = head.find("\r\n", start) + 2;
        const std::string_view line(head.data() + start, end - start);
        if (!namesHeader(line, "range") && !namesHeader(line, "if-range"))
            kept.append(line);
        start = end;
    }
    return kept;
}

bool sameBytes(const std::string &a, const std::string &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

// What cpp-httplib reads a request from and writes its answer to: the head read beforehand, then
// nothing (a body is never read); writes go to the socket, each wait bounded and cut short when the
// server closes.
class HeadStream final : public httplib::Stream
{
public:
    HeadStream(std::string head, int socket, int wake, std::chrono::milliseconds timeout)
        : m_head(std::move(head))
        , m_socket(socket)
        , m_wake(wake)
        , m_timeout(timeout)
    {
    }

    bool is_readable() const override { return m_offset < m_head.size(); }
    bool is_writable() const override
    {
        return waitFor(m_socket, POLLOUT, m_wake, Clock::now() + m_timeout) == Wait::ready;
    }

    ssize_t read(char *ptr, size_t size) override
    {
        const std::size_t count = std::min(size, m_head.size() - m_offset);
        std::memcpy(ptr, m_head.data() + m_offset, count);
        m_offset += count;
        return ssize_t(count);
    }

    ssize_t write(const char *ptr, size_t size) override
    {
        return sendAll(m_socket, m_wake, ptr, size, m_timeout) ? ssize_t(size) : -1;
    }

    void get_remote_ip_and_port(std::string &ip, int &port) const override { socketAddress(m_socket, true, ip, port); }
    void get_local_ip_and_port(std::string &ip, int &port) const override { socketAddress(m_socket, false, ip, port); }
    socket_t socket() const override { return m_socket; }

private:
    std::string m_head;
    std::size_t m_offset = 0;
    int m_socket;
    int m_wake;
    std::chrono::milliseconds m_timeout;
};

// The bytes sent on `socket` that its peer has not acknowledged yet, or -1 when that is unknown.
int unacknowledged(int socket)
{
    int bytes = 0;
    return ::ioctl(socket, SIOCOUTQ, &bytes) == 0 ? bytes : -1;
}

// Ends a connection after its answer: no more is sent, and what the client still sends is read and
// dropped until it closes, so that the answer is not cut short by a reset for bytes the server never
// read. The caller closes the socket.
//
// With `confirm`, returns whether the client had the whole answer: it closed in order and every byte
// was acknowledged. A client that closes with bytes of the answer unread resets the connection
// instead, and one that stops reading leaves them unacknowledged. It is waited for while the answer
// still moves, each wait without progress at most `timeout`; when the server closes, what has
// already arrived decides. Without `confirm`, the wait is at most lingerTime and the result false.
bool endAfterAnswer(int socket, int wake, std::chrono::milliseconds timeout, bool confirm)
{
    ::shutdown(socket, SHUT_WR);
    const std::chrono::milliseconds patience = confirm ? timeout : std::min(timeout, lingerTime);
    Clock::time_point deadline = Clock::now() + patience;
    int left = unacknowledged(socket);
    // While the answer moves, the client is still taking it: the deadline moves with it.
    const auto moving = [&] {
        const int now = unacknowledged(socket);
        const bool moved = now >= 0 && now < left;
        left = now;
        if (moved)
            deadline = Clock::now() + patience;
        return moved;
    };

    bool closing = false; // the server closes: no more waiting
    char buffer[4096];
    std::size_t drained = 0;
    for (;;) {
        const Wait wait = closing ? Wait::ready : waitFor(socket, POLLIN, wake, deadline);
        if (wait == Wait::woken) {
            closing = true;
            continue;
        }
        if (wait == Wait::timedOut && confirm && moving())
            continue;
        if (wait != Wait::ready)
            return false;
        const ssize_t received = ::recv(socket, buffer, sizeof buffer, MSG_DONTWAIT);
        if (received < 0 && errno == EINTR)
            continue;
        if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (closing)
                return false;
            continue;
        }
        if (received < 0)
            return false; // reset: the client left bytes of the answer unread
        if (received == 0)
            break;
        drained += std::size_t(received);
        if (drained > lingerBytes)
            return false;
    }
    if (!confirm)
        return false;
    // Closed in order; the last bytes may still be on their way.
    for (;;) {
        moving();
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
            return false;
        if (left == 0)
            return true;
        if (left < 0 || closing || Clock::now() >= deadline)
            return false;
        // The socket itself would end the wait at once (both ways are shut): only the server's
        // closing ends it early.
        pollfd closed{wake, POLLIN, 0};
        if (::poll(&closed, 1, int(acknowledgementStep.count())) > 0)
            closing = true;
    }
}

} // namespace

LinkServer::LinkServer(Answer answer, std::chrono::milliseconds requestTimeout, Completion completed)
    : m_answer(std::move(answer))
    , m_timeout(requestTimeout)
    , m_completed(std::move(completed))
    , m_wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    new_task_queue = [] { return new OnTheAcceptingThread; };
    // Only SO_REUSEADDR (a port given again soon after its last use can be bound); not cpp-httplib's
    // default SO_REUSEPORT, which would let another program bind the same address and port and take
    // a share of the connections.
    set_socket_options([](socket_t socket) {
        const int yes = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    set_pre_routing_handler([this](const httplib::Request &request, httplib::Response &response) {
        respond(request, response);
        return HandlerResponse::Handled;
    });
}

LinkServer::~LinkServer()
{
    shutDown();
    if (m_wake >= 0)
        ::close(m_wake);
}

Result<int> LinkServer::bindTo(const QHostAddress &address, quint16 port)
{
    int error = 0;
    if (m_wake < 0) {
        error = errno;
    } else {
        errno = 0;
        const std::string host = address.toString().toStdString();
        const int bound = port == 0 ? bind_to_any_port(host, AI_NUMERICHOST)
                                    : (bind_to_port(host, port, AI_NUMERICHOST) ? int(port) : -1);
        if (bound > 0)
            return bound;
        error = errno != 0 ? errno : EADDRNOTAVAIL;
    }
    qCDebug(lcDelivery) << "cannot listen on" << address << "port" << port << "error" << error;
    switch (error) {
    case EADDRINUSE:
        return Failure{FailureReason::portInUse, {}};
    case EADDRNOTAVAIL:
        return Failure{FailureReason::addressNotLocal, {}};
    case EACCES:
        return Failure{FailureReason::portNeedsPrivilege, {}};
    default:
        return Failure{FailureReason::listenFailed, QString::number(error)};
    }
}

void LinkServer::start()
{
    m_workers = std::make_unique<httplib::ThreadPool>(workerThreads);
    m_heads = std::make_unique<HeadReader>(
        maxConnections, m_timeout, m_wake,
        [this](int socket, HeadStatus status, std::string head) { handOn(socket, status, std::move(head)); });
    m_heads->start();
    m_thread = std::thread([this] {
        listen_after_bind();
        m_listenEnded = true;
    });
    // stop() acts only on a running loop: wait until it runs, so that shutDown() always ends it.
    while (!is_running() && !m_listenEnded)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void LinkServer::shutDown()
{
    m_closing = true;
    if (m_wake >= 0) {
        const eventfd_t one = 1;
        ::eventfd_write(m_wake, one);
    }
    if (m_thread.joinable()) {
        stop(); // closes the listening socket; the loop then ends
        m_thread.join();
        svr_sock_ = INVALID_SOCKET;
    } else if (const socket_t listening = svr_sock_.exchange(INVALID_SOCKET); listening != INVALID_SOCKET) {
        ::close(listening); // bound, never started
    }
    // The reader first, as it hands connections to the workers; the workers end what they hold.
    if (m_heads)
        m_heads->stop();
    if (m_workers)
        m_workers->shutdown();
    m_workers.reset();
    m_heads.reset();
}

bool LinkServer::process_and_close_socket(socket_t sock)
{
    if (m_closing || !m_heads) {
        ::close(sock);
        return false;
    }
    m_heads->admit(sock);
    return true;
}

void LinkServer::handOn(int sock, HeadStatus status, std::string head)
{
    m_workers->enqueue([this, sock, status, head = std::move(head)] {
        if (!m_closing)
            answer(sock, status, head);
        ::close(sock);
        m_heads->finished();
    });
}

void LinkServer::answer(int sock, HeadStatus status, const std::string &head)
{
    switch (status) {
    case HeadStatus::lineTooLong: {
        qCDebug(lcDelivery).noquote() << "refused" << clientOf(sock) << "with 414: request line too long";
        static constexpr char answer[] = "HTTP/1.1 414 URI Too Long\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        if (sendAll(sock, m_wake, answer, sizeof answer - 1, m_timeout))
            endAfterAnswer(sock, m_wake, m_timeout, false);
        return;
    }
    case HeadStatus::headTooLarge: {
        static constexpr char answer[]
            = "HTTP/1.1 431 Request Header Fields Too Large\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        qCDebug(lcDelivery).noquote() << "refused" << clientOf(sock) << "with 431: request head too large";
        if (sendAll(sock, m_wake, answer, sizeof answer - 1, m_timeout))
            endAfterAnswer(sock, m_wake, m_timeout, false);
        return;
    }
    case HeadStatus::complete:
        break;
    }

    HeadStream stream(withoutRanges(head), sock, m_wake, m_timeout);
    Exchange exchange;
    currentExchange = &exchange;
    bool connectionClosed = false;
    const bool written = process_request(stream, true, connectionClosed, nullptr);
    currentExchange = nullptr;
    if (!exchange.answered)
        qCDebug(lcDelivery).noquote() << "refused" << clientOf(sock) << "with 400: a request the parser did not take";
    if (!written)
        return;
    const bool pass = exchange.passForGet;
    // The client's address is read while the connection is still there to ask.
    std::string ip;
    int port = 0;
    if (pass)
        socketAddress(sock, true, ip, port);
    if (!endAfterAnswer(sock, m_wake, m_timeout, pass)) {
        if (pass)
            qCDebug(lcDelivery).noquote() << "not a download:" << ip.c_str() << "did not take the whole pass";
        return;
    }
    m_completed(QString::fromStdString(ip));
}

void LinkServer::respond(const httplib::Request &request, httplib::Response &response) const
{
    if (currentExchange)
        currentExchange->answered = true;
    const bool get = request.method == "GET";
    if (!get && request.method != "HEAD") {
        // The method is not echoed: it is the client's text, of any length.
        qCDebug(lcDelivery).noquote() << "refused" << request.remote_addr.c_str() << "with 405";
        response.status = 405;
        response.set_header("Allow", "GET, HEAD");
        return;
    }
    if (m_closing || !sameBytes(request.target, m_answer.path)) {
        // Without the path asked for: it may hold a guess at the link's token.
        qCDebug(lcDelivery).noquote() << "refused" << request.remote_addr.c_str() << "with 404";
        response.status = 404;
        return;
    }
    response.status = 200;
    response.set_header("Content-Disposition", "attachment; filename=\"" + m_answer.fileName + '"');
    response.set_header("Cache-Control", "no-store");
    response.set_header("Accept-Ranges", "none");
    response.set_content(m_answer.body, passType); // Content-Length is the body's; HEAD sends none of it
    if (get && currentExchange)
        currentExchange->passForGet = true;
}

} // namespace tessera
