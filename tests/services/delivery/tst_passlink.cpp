// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/delivery/DeliveryError.h"
#include "services/delivery/LinkServer_p.h"
#include "services/delivery/PassLink.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <poll.h>
#include <unistd.h>

#include <future>
#include <thread>

using namespace tessera;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

/// A TCP connection to 127.0.0.1 on plain sockets, usable from any thread.
class RawConnection
{
public:
    explicit RawConnection(quint16 port)
        : m_socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
            m_error = errno;
    }
    ~RawConnection() { ::close(m_socket); }
    RawConnection(const RawConnection &) = delete;
    RawConnection &operator=(const RawConnection &) = delete;

    /// 0 once connected, else the connect's errno (ECONNREFUSED when nothing listens).
    [[nodiscard]] int error() const { return m_error; }

    bool send(const QByteArray &bytes) const
    {
        return ::send(m_socket, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
    }

    /// Reads until the server closes the connection, waiting at most `wait` for each part.
    /// Returns what arrived; `closed` tells whether the server closed it.
    QByteArray readToEnd(std::chrono::milliseconds wait, bool *closed = nullptr) const
    {
        QByteArray received;
        bool ended = false;
        for (;;) {
            pollfd fd{m_socket, POLLIN, 0};
            if (::poll(&fd, 1, int(wait.count())) <= 0)
                break;
            char buffer[65536];
            const ssize_t count = ::recv(m_socket, buffer, sizeof buffer, 0);
            if (count <= 0) {
                ended = true;
                break;
            }
            received.append(buffer, count);
        }
        if (closed)
            *closed = ended;
        return received;
    }

    /// Reads until `count` bytes have arrived or the server closes, each wait at most `wait`.
    QByteArray readAtLeast(qsizetype count, std::chrono::milliseconds wait) const
    {
        QByteArray received;
        while (received.size() < count) {
            pollfd fd{m_socket, POLLIN, 0};
            if (::poll(&fd, 1, int(wait.count())) <= 0)
                break;
            char buffer[4096];
            const ssize_t got = ::recv(m_socket, buffer, size_t(std::min<qsizetype>(count - received.size(), 4096)), 0);
            if (got <= 0)
                break;
            received.append(buffer, got);
        }
        return received;
    }

private:
    int m_socket;
    int m_error = 0;
};

/// An HTTP answer as it came over the wire.
struct Answer
{
    int status = 0; ///< 0 when nothing or no status line arrived
    QMap<QByteArray, QByteArray> headers; ///< names in lower case
    QByteArray body;
};

Answer parseAnswer(const QByteArray &raw)
{
    Answer answer;
    const qsizetype headEnd = raw.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return answer;
    const QList<QByteArray> lines = raw.first(headEnd).split('\n');
    const QList<QByteArray> statusLine = lines.first().trimmed().split(' ');
    if (statusLine.size() < 2 || statusLine.first() != "HTTP/1.1")
        return answer;
    answer.status = statusLine.at(1).toInt();
    for (const QByteArray &line : lines.sliced(1)) {
        const qsizetype colon = line.indexOf(':');
        answer.headers.insert(line.first(colon).toLower(), line.sliced(colon + 1).trimmed());
    }
    answer.body = raw.sliced(headEnd + 4);
    return answer;
}

/// Sends `request` and returns the whole answer, read until the server closes the connection.
Answer exchange(quint16 port, const QByteArray &request)
{
    const RawConnection connection(port);
    if (connection.error() != 0 || !connection.send(request))
        return {};
    return parseAnswer(connection.readToEnd(10s));
}

QByteArray request(const QByteArray &method, const QByteArray &target, const QByteArray &extra = {})
{
    return method + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nUser-Agent: test\r\n" + extra + "\r\n";
}

/// Bytes standing in for a pass: the server serves whatever it is given. Larger than a socket's
/// buffers, so that the answer goes out in many writes.
QByteArray passBytes()
{
    QByteArray bytes(3 * 1024 * 1024 + 17, Qt::Uninitialized);
    QRandomGenerator generator(20240611);
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

PassLink::Options loopbackOptions()
{
    PassLink::Options options;
    options.address = QHostAddress(QHostAddress::LocalHost);
    return options;
}

const QString title = u"Librăria Cărturești"_s;

/// The token of `link`: the first segment of its path.
QByteArray tokenOf(const PassLink &link)
{
    return link.url().path().section(u'/', 1, 1).toLatin1();
}

} // namespace

class TestPassLink : public QObject
{
    Q_OBJECT

private:
    const QByteArray m_pass = passBytes();

private Q_SLOTS:
    void aDownloadGetsThePassWithItsHeadersAndShortensTheTimeLeft()
    {
        PassLink link;
        link.open(m_pass, title, loopbackOptions());
        QSignalSpy downloads(&link, &PassLink::downloaded);
        QVERIFY(link.isOpen());
        QCOMPARE(link.secondsLeft(), 600);
        QCOMPARE(link.url().scheme(), u"http"_s);
        QCOMPARE(link.url().host(), u"127.0.0.1"_s);
        QCOMPARE(link.url().port(), int(link.port()));
        QVERIFY2(QRegularExpression(u"^/[A-Za-z0-9_-]{22}/Libraria-Carturesti\\.pkpass$"_s)
                     .match(link.url().path())
                     .hasMatch(),
                 qPrintable(link.url().toString()));

        const Answer answer = exchange(link.port(), request("GET", link.url().path().toLatin1()));
        QCOMPARE(answer.status, 200);
        const QMap<QByteArray, QByteArray> expected{
            {"accept-ranges", "none"},
            {"cache-control", "no-store"},
            {"connection", "close"},
            {"content-disposition", "attachment; filename=\"Libraria-Carturesti.pkpass\""},
            {"content-length", QByteArray::number(m_pass.size())},
            {"content-type", "application/vnd.apple.pkpass"},
        };
        QCOMPARE(answer.headers, expected);
        QVERIFY(answer.body == m_pass);

        QVERIFY(downloads.wait());
        QCOMPARE(downloads.first().first().toString(), u"127.0.0.1"_s);
        QVERIFY(link.wasDownloaded());
        // Two minutes are left after the first download.
        QVERIFY2(link.secondsLeft() <= 120 && link.secondsLeft() > 100,
                 qPrintable(QString::number(link.secondsLeft())));
    }

    void answersOnlyThePassItself_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("target"); // {token} and {name} stand for the link's own
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("passInBody");
        QTest::addColumn<int>("downloads");

        const QByteArray link = "/{token}/{name}.pkpass";
        QTest::newRow("HEAD of the link") << QByteArray("HEAD") << link << QByteArray() << 200 << false << 0;
        QTest::newRow("a range is answered with the whole pass")
            << QByteArray("GET") << link << QByteArray("Range: bytes=0-9\r\n") << 200 << true << 1;
        QTest::newRow("another token") << QByteArray("GET") << QByteArray("/{other}/{name}.pkpass") << QByteArray()
                                       << 404 << false << 0;
        QTest::newRow("the token's folder")
            << QByteArray("GET") << QByteArray("/{token}/") << QByteArray() << 404 << false << 0;
        QTest::newRow("the root") << QByteArray("GET") << QByteArray("/") << QByteArray() << 404 << false << 0;
        QTest::newRow("another file") << QByteArray("GET") << QByteArray("/{token}/card.pkpass") << QByteArray() << 404
                                      << false << 0;
        QTest::newRow("a way round to the link")
            << QByteArray("GET") << QByteArray("/x/../{token}/{name}.pkpass") << QByteArray() << 404 << false << 0;
        QTest::newRow("POST with a body")
            << QByteArray("POST") << link << QByteArray("Content-Length: 5000\r\n") << 405 << false << 0;
        QTest::newRow("PUT") << QByteArray("PUT") << link << QByteArray("Content-Length: 0\r\n") << 405 << false << 0;
        QTest::newRow("DELETE") << QByteArray("DELETE") << link << QByteArray() << 405 << false << 0;
    }
    void answersOnlyThePassItself()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, extra);
        QFETCH(int, status);
        QFETCH(bool, passInBody);
        QFETCH(int, downloads);

        PassLink link;
        link.open(m_pass, title, loopbackOptions());
        QByteArray other = tokenOf(link);
        other[0] = other.at(0) == 'A' ? 'B' : 'A';
        target.replace("{token}", tokenOf(link)).replace("{other}", other).replace("{name}", "Libraria-Carturesti");
        QByteArray body;
        if (extra.startsWith("Content-Length: 5000"))
            body = QByteArray(5000, 'x'); // never read by the server: the answer must still arrive whole

        const Answer answer = exchange(link.port(), request(method, target, extra) + body);
        QCOMPARE(answer.status, status);
        QCOMPARE(answer.body.size(), passInBody ? m_pass.size() : 0);
        if (passInBody)
            QVERIFY(answer.body == m_pass);
        if (status == 200) {
            QCOMPARE(answer.headers.value("content-length"), QByteArray::number(m_pass.size()));
            QCOMPARE(answer.headers.value("content-type"), QByteArray("application/vnd.apple.pkpass"));
        } else {
            QCOMPARE(answer.headers.value("content-length"), QByteArray("0"));
        }
        if (status == 405)
            QCOMPARE(answer.headers.value("allow"), QByteArray("GET, HEAD"));
        // A download is reported once the client has closed the connection with the whole pass.
        if (downloads > 0)
            QTRY_COMPARE(link.downloadCount(), downloads);
        QTest::qWait(50);
        QCOMPARE(link.downloadCount(), downloads);
    }

    void refusesOversizedHeads_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<int>("status");

        const QByteArray path = "/{token}/Libraria-Carturesti.pkpass";
        QByteArray manyLines;
        for (int i = 0; manyLines.size() <= 8 * 1024; ++i)
            manyLines += "X-Line-" + QByteArray::number(i) + ": " + QByteArray(40, 'v') + "\r\n";
        QByteArray justUnder;
        while (justUnder.size() + 60 < 8 * 1024 - 64)
            justUnder += "X-Filler: " + QByteArray(48, 'w') + "\r\n";

        QTest::newRow("request line over 2 KiB") << request("GET", "/" + QByteArray(2100, 'a')) << 414;
        QTest::newRow("header lines over 8 KiB") << request("GET", path, manyLines) << 431;
        QTest::newRow("one header line over 8 KiB")
            << request("GET", path, "X-Long: " + QByteArray(8300, 'v') + "\r\n") << 431;
        QTest::newRow("headers just under the limit") << request("GET", path, justUnder) << 200;
    }
    void refusesOversizedHeads()
    {
        QFETCH(QByteArray, head);
        QFETCH(int, status);
        PassLink link;
        link.open(m_pass, title, loopbackOptions());
        const Answer answer = exchange(link.port(), head.replace("{token}", tokenOf(link)));
        QCOMPARE(answer.status, status);
        QCOMPARE(answer.headers.value("connection"), QByteArray("close"));
    }

    /// Clients that send their request a byte at a time, each byte well within the time-out of a
    /// read, are still cut off once the time for the whole head is up; more of them than the
    /// server has threads hold up a good client no longer than that.
    void slowClientsAreCutOffWithoutHoldingUpOthers()
    {
        PassLink::Options options = loopbackOptions();
        options.requestTimeout = 600ms;
        PassLink link;
        link.open(m_pass, title, options);

        std::vector<std::unique_ptr<RawConnection>> slow;
        for (int i = 0; i < 12; ++i) {
            slow.push_back(std::make_unique<RawConnection>(link.port()));
            QCOMPARE(slow.back()->error(), 0);
            QVERIFY(slow.back()->send("GET /"));
        }
        const QByteArray path = link.url().path().toLatin1();
        auto good = std::async(std::launch::async, [&] { return exchange(link.port(), request("GET", path)); });

        std::vector<bool> cut(slow.size(), false);
        QByteArray answeredToSlow;
        for (int round = 0; round < 300 && std::find(cut.begin(), cut.end(), false) != cut.end(); ++round) {
            for (std::size_t i = 0; i < slow.size(); ++i) {
                if (cut[i])
                    continue;
                bool closed = false;
                answeredToSlow += slow[i]->readToEnd(0ms, &closed);
                cut[i] = closed || !slow[i]->send("a");
            }
            std::this_thread::sleep_for(100ms);
        }
        QVERIFY(std::find(cut.begin(), cut.end(), false) == cut.end());
        QCOMPARE(answeredToSlow, QByteArray()); // cut off without an answer

        const Answer answer = good.get();
        QCOMPARE(answer.status, 200);
        QVERIFY(answer.body == m_pass);
    }

    /// Connections that send nothing take no worker and at most the link's places: the oldest of
    /// them make room for newer ones, and a download beside them is answered at once rather than
    /// after their time-out (which here is longer than the test).
    void idleConnectionsDoNotHoldUpADownload()
    {
        PassLink::Options options = loopbackOptions();
        options.requestTimeout = 120s;
        PassLink link;
        link.open(m_pass, title, options);

        std::vector<std::unique_ptr<RawConnection>> idle;
        for (int i = 0; i < 64; ++i) {
            idle.push_back(std::make_unique<RawConnection>(link.port()));
            QCOMPARE(idle.back()->error(), 0);
        }
        const Answer answer = exchange(link.port(), request("GET", link.url().path().toLatin1()));
        QCOMPARE(answer.status, 200);
        QVERIFY(answer.body == m_pass);
        QTRY_COMPARE(link.downloadCount(), 1);

        // Those beyond the places were closed, oldest first; the newest still wait.
        const auto closedCount = [&] {
            int closed = 0;
            for (const auto &connection : idle) {
                bool ended = false;
                connection->readToEnd(0ms, &ended);
                closed += int(ended);
            }
            return closed;
        };
        QTRY_VERIFY2(closedCount() >= 64 - int(LinkServer::maxConnections), qPrintable(QString::number(closedCount())));
        bool newestClosed = false;
        idle.back()->readToEnd(0ms, &newestClosed);
        QVERIFY(!newestClosed);
    }

    /// A download counts only once the client had the whole pass: one that reads the first bytes
    /// and drops the connection is not one, whether the rest was still being sent or already lay in
    /// the system's buffers (a small pass).
    void aCutOffDownloadDoesNotCount_data()
    {
        QTest::addColumn<qsizetype>("size");
        QTest::newRow("a pass within the buffers") << qsizetype(56649);
        QTest::newRow("a pass larger than the buffers") << m_pass.size();
    }
    void aCutOffDownloadDoesNotCount()
    {
        QFETCH(qsizetype, size);
        const QByteArray pass = m_pass.first(size);
        PassLink link;
        link.open(pass, title, loopbackOptions());
        QSignalSpy downloads(&link, &PassLink::downloaded);
        const QByteArray get = request("GET", link.url().path().toLatin1());
        {
            const RawConnection cut(link.port());
            QVERIFY(cut.send(get));
            QCOMPARE(cut.readAtLeast(100, 10s).size(), 100);
            std::this_thread::sleep_for(100ms); // the rest of a small pass reaches the buffers
        }
        QTest::qWait(300);
        QCOMPARE(downloads.count(), 0);

        const Answer whole = exchange(link.port(), get);
        QVERIFY(whole.body == pass);
        QTRY_COMPARE(downloads.count(), 1);
        QTest::qWait(100);
        QCOMPARE(link.downloadCount(), 1);
    }

    void closesAndStopsListening_data()
    {
        QTest::addColumn<int>("lifetimeMs");
        QTest::addColumn<int>("afterDownloadMs");
        QTest::addColumn<int>("gets");
        QTest::addColumn<bool>("closeNow");

        // A phone often fetches twice: the second fetch within the grace time is served.
        QTest::newRow("grace time after a download") << 60000 << 300 << 2 << false;
        QTest::newRow("lifetime without a download") << 300 << 60000 << 0 << false;
        QTest::newRow("close()") << 60000 << 60000 << 0 << true;
        QTest::newRow("close() after a download") << 60000 << 60000 << 1 << true;
    }
    void closesAndStopsListening()
    {
        QFETCH(int, lifetimeMs);
        QFETCH(int, afterDownloadMs);
        QFETCH(int, gets);
        QFETCH(bool, closeNow);

        PassLink::Options options = loopbackOptions();
        options.lifetime = std::chrono::milliseconds(lifetimeMs);
        options.afterDownload = std::chrono::milliseconds(afterDownloadMs);
        options.requestTimeout = 60s; // close() must not wait for a client's time-out
        PassLink link;
        QSignalSpy closed(&link, &PassLink::closed);
        link.open(m_pass, title, options);
        const quint16 port = link.port();
        for (int i = 0; i < gets; ++i)
            QCOMPARE(exchange(port, request("GET", link.url().path().toLatin1())).status, 200);
        const RawConnection waiting(port);
        QVERIFY(waiting.send("GET /"));

        if (closeNow)
            link.close();
        QVERIFY(closed.count() == 1 || closed.wait(10000));
        QCOMPARE(closed.count(), 1);
        QCOMPARE(closed.first().first().toBool(), gets > 0);
        QCOMPARE(link.downloadCount(), gets);
        QVERIFY(!link.isOpen());
        QCOMPARE(link.secondsLeft(), 0);

        bool cut = false;
        QCOMPARE(waiting.readToEnd(10s, &cut), QByteArray());
        QVERIFY(cut);
        QCOMPARE(RawConnection(port).error(), ECONNREFUSED);
        link.close(); // a second close says nothing
        QCOMPARE(closed.count(), 1);
    }

    void refusesWhatItCannotListenOn_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("portTaken");
        QTest::addColumn<QString>("cause");

        QTest::newRow("every IPv4 address") << u"0.0.0.0"_s << false << u"nu poate fi folosită"_s;
        QTest::newRow("every IPv6 address") << u"::"_s << false << u"nu poate fi folosită"_s;
        QTest::newRow("multicast") << u"224.0.0.1"_s << false << u"nu poate fi folosită"_s;
        QTest::newRow("broadcast") << u"255.255.255.255"_s << false << u"nu poate fi folosită"_s;
        QTest::newRow("IPv6 link-local") << u"fe80::1"_s << false << u"nu poate fi folosită"_s;
        QTest::newRow("not this machine's") << u"203.0.113.7"_s << false << u"nu este a acestui calculator"_s;
        QTest::newRow("port taken") << u"127.0.0.1"_s << true << u"portul este ocupat"_s;
    }
    void refusesWhatItCannotListenOn()
    {
        QFETCH(QString, address);
        QFETCH(bool, portTaken);
        QFETCH(QString, cause);
        QTcpServer holder;
        PassLink::Options options;
        options.address = QHostAddress(address);
        if (portTaken) {
            QVERIFY(holder.listen(QHostAddress::LocalHost));
            options.port = holder.serverPort();
        }
        PassLink link;
        try {
            link.open(m_pass, title, options);
            QFAIL("opened");
        } catch (const DeliveryError &error) {
            QVERIFY2(error.message().contains(cause), qPrintable(error.message()));
        }
        QVERIFY(!link.isOpen());
        QVERIFY(link.url().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPassLink)
#include "tst_passlink.moc"
