// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "signer/SignService.h"
#include "tests/fixtures/DevSignerProcess.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <memory>
#include <vector>

using namespace tessera;

using namespace Qt::StringLiterals;

namespace {

// A request with its head written by hand, so that anything can be sent.
QByteArray signRequest(const QByteArray &secret, const QByteArray &body)
{
    return "POST /tessera/sign.php HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n"
           "Content-Type: application/octet-stream\r\nX-Tessera-Secret: "_ba
        + secret + "\r\nContent-Length: "_ba + QByteArray::number(body.size()) + "\r\n\r\n"_ba + body;
}

// The bytes of a literal that holds NULs, without its terminating NUL.
template <std::size_t N> QByteArray rawBytes(const char (&literal)[N])
{
    return QByteArray(literal, qsizetype(N - 1));
}

// True when `answer` holds a whole HTTP answer: its head and as many body bytes as it announces.
bool isComplete(const QByteArray &answer)
{
    const qsizetype headEnd = answer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return false;
    const QByteArray head = answer.left(headEnd).toLower();
    const qsizetype length = head.indexOf("\r\ncontent-length:");
    if (length < 0)
        return true;
    const qsizetype lineEnd = head.indexOf("\r\n", length + 2);
    const qsizetype bodySize = head.mid(length + 17, lineEnd < 0 ? -1 : lineEnd - length - 17).trimmed().toLongLong();
    return answer.size() - headEnd - 4 >= bodySize;
}

// The status code of a raw HTTP answer, or 0 when there is none.
int statusOf(const QByteArray &answer)
{
    if (!answer.startsWith("HTTP/1.1 ") || answer.size() < 12)
        return 0;
    return answer.mid(9, 3).toInt();
}

} // namespace

/// The signing service under hostile clients: secrets that are almost right, malformed HTTP, a
/// slow-loris client, many connections at once. After each, the service still answers a good
/// request correctly, and it never prints the secret.
class TestSignerHardening : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;
    DevSignerProcess m_signer;
    QByteArray m_secret;

    [[nodiscard]] quint16 port() const { return quint16(m_signer.endpoint().port()); }

    [[nodiscard]] std::unique_ptr<QSslSocket> connectTls()
    {
        auto socket = std::make_unique<QSslSocket>();
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.setCaCertificates(QSslCertificate::fromPath(m_signer.caFile()));
        socket->setSslConfiguration(ssl);
        socket->connectToHostEncrypted(u"127.0.0.1"_s, port(), u"localhost"_s);
        return socket;
    }

    // Sends `request` over a fresh TLS connection and returns the service's answer: everything it
    // sends until its first answer is complete or it closes (at most `waitMs`).
    [[nodiscard]] QByteArray exchange(const QByteArray &request, int waitMs = 20000)
    {
        auto socket = connectTls();
        if (!socket->waitForEncrypted(10000))
            return "no TLS: "_ba + socket->errorString().toUtf8();
        socket->write(request);
        QByteArray answer;
        QElapsedTimer clock;
        clock.start();
        while (socket->state() == QAbstractSocket::ConnectedState && clock.elapsed() < waitMs && !isComplete(answer)) {
            socket->waitForReadyRead(int(waitMs - clock.elapsed()));
            answer += socket->readAll();
        }
        return answer + socket->readAll();
    }

    // A good request must still be answered 200 with a signature.
    void checkStillServes()
    {
        const QByteArray answer = exchange(signRequest(m_secret, "{\"pass.json\":\"0\"}"));
        QCOMPARE(statusOf(answer), 200);
        QVERIFY(answer.contains("application/octet-stream"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        QVERIFY2(m_signer.start(m_folder.filePath(u"state"_s)), m_signer.standardError().constData());
        m_secret = m_signer.secret().toLatin1();
        QCOMPARE(m_secret.size(), 48);
    }

    void nearlyRightSecretsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("offered");
        QTest::newRow("first character changed") << "first"_ba;
        QTest::newRow("one character short") << "short"_ba;
        QTest::newRow("one character more") << "long"_ba;
        QTest::newRow("upper case") << "upper"_ba;
        QTest::newRow("space inside") << "space"_ba;
        QTest::newRow("twice") << "twice"_ba;
        QTest::newRow("empty") << "empty"_ba;
    }

    void nearlyRightSecretsAreRefused()
    {
        QFETCH(QByteArray, offered);
        QByteArray secret = m_secret;
        if (offered == "first")
            secret[0] = secret[0] == 'a' ? 'b' : 'a';
        else if (offered == "short")
            secret.chop(1);
        else if (offered == "long")
            secret += '0';
        else if (offered == "upper")
            secret = secret.toUpper();
        else if (offered == "space")
            secret.insert(24, ' ');
        else if (offered == "twice")
            secret += secret;
        else if (offered == "empty")
            secret.clear();
        if (secret == m_secret)
            QSKIP("this secret has no letters to change case");
        const QByteArray answer = exchange(signRequest(secret, "manifest"));
        QCOMPARE(statusOf(answer), 403);
        QVERIFY(!answer.contains(m_secret));
        checkStillServes();
    }

    void malformedRequestsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::newRow("garbage") << rawBytes("\x00\x01\x02 not http at all\r\n\r\n");
        QTest::newRow("unknown version") << "POST /tessera/sign.php HTTP/9.9\r\nHost: x\r\n\r\n"_ba;
        QTest::newRow("header without colon") << "POST /tessera/sign.php HTTP/1.1\r\nHost x\r\nbroken\r\n\r\n"_ba;
        QTest::newRow("negative length")
            << "POST /tessera/sign.php HTTP/1.1\r\nHost: x\r\nX-Tessera-Secret: S\r\nContent-Length: -5\r\n\r\nabc"_ba;
        QTest::newRow("length not a number")
            << "POST /tessera/sign.php HTTP/1.1\r\nHost: x\r\nX-Tessera-Secret: S\r\nContent-Length: 1e3\r\n\r\nabc"_ba;
        QTest::newRow("length past the limit")
            << "POST /tessera/sign.php HTTP/1.1\r\nHost: x\r\nX-Tessera-Secret: S\r\nContent-Length: 99999999999999999999\r\n\r\nabc"_ba;
        QTest::newRow("two lengths")
            << "POST /tessera/sign.php HTTP/1.1\r\nHost: x\r\nX-Tessera-Secret: S\r\nContent-Length: 3\r\nContent-Length: 30\r\n\r\nabc"_ba;
        QTest::newRow("length and chunked")
            << "POST /tessera/sign.php HTTP/1.1\r\nHost: x\r\nX-Tessera-Secret: S\r\nContent-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n"_ba;
        QTest::newRow("bad chunk size")
            << "POST /tessera/sign.php HTTP/1.1\r\nHost: x\r\nX-Tessera-Secret: S\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nabc\r\n0\r\n\r\n"_ba;
        QTest::newRow("huge chunk size")
            << "POST /tessera/sign.php HTTP/1.1\r\nHost: x\r\nX-Tessera-Secret: S\r\nTransfer-Encoding: chunked\r\n\r\nffffffffffffffff\r\nabc\r\n0\r\n\r\n"_ba;
        QByteArray chunked
            = "POST /tessera/sign.php HTTP/1.1\r\nHost: x\r\nX-Tessera-Secret: S\r\nTransfer-Encoding: chunked\r\n\r\n"_ba;
        for (int i = 0; i < 40; ++i)
            chunked += "10000\r\n" + QByteArray(0x10000, 'c') + "\r\n";
        QTest::newRow("chunked body past 1 MiB") << chunked + "0\r\n\r\n";
        QTest::newRow("header line past 8 KiB")
            << "POST /tessera/sign.php HTTP/1.1\r\nHost: x\r\nX-Junk: "_ba + QByteArray(20000, 'j') + "\r\n\r\n";
        QTest::newRow("path past 8 KiB") << "POST /tessera/sign.php?"_ba + QByteArray(20000, 'q')
                + " HTTP/1.1\r\nHost: x\r\n\r\n";
        QByteArray manyHeaders = "POST /tessera/sign.php HTTP/1.1\r\nHost: x\r\n"_ba;
        for (int i = 0; i < 2000; ++i)
            manyHeaders += "X-H" + QByteArray::number(i) + ": v\r\n";
        QTest::newRow("2000 headers") << manyHeaders + "\r\n";
        QTest::newRow("dot segments")
            << "POST /tessera/../tessera/sign.php HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n"_ba;
        QTest::newRow("NUL in the path") << rawBytes("POST /tessera/sign.php\0 HTTP/1.1\r\nHost: x\r\n\r\n");
    }

    void malformedRequestsAreRefused()
    {
        QFETCH(QByteArray, request);
        // "S" stands for the real secret, so that the checks below the secret's are reached too.
        request.replace("X-Tessera-Secret: S\r\n"_ba, QByteArray("X-Tessera-Secret: " + m_secret + "\r\n"));
        const QByteArray answer = exchange(request);
        const int status = statusOf(answer);
        // Refused with a client error, or the connection closed without an answer; never signed.
        QVERIFY2(status == 0 || (status >= 400 && status < 500), answer.left(200).constData());
        checkStillServes();
    }

    void plainHttpAndBrokenHandshakeOnTheTlsPort()
    {
        QTcpSocket plain;
        plain.connectToHost(u"127.0.0.1"_s, port());
        QVERIFY(plain.waitForConnected(5000));
        plain.write(signRequest(m_secret, "manifest"));
        QSignalSpy closed(&plain, &QTcpSocket::disconnected);
        QVERIFY(closed.wait(20000));
        QVERIFY(!plain.readAll().contains("HTTP/1.1 200"));

        QTcpSocket broken;
        broken.connectToHost(u"127.0.0.1"_s, port());
        QVERIFY(broken.waitForConnected(5000));
        broken.write(rawBytes("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03") + QByteArray(600, '\xff'));
        QSignalSpy brokenClosed(&broken, &QTcpSocket::disconnected);
        QVERIFY(brokenClosed.wait(20000));
        checkStillServes();
    }

    void slowLorisDoesNotStopOtherClients()
    {
        // Four clients dribble one header byte a second for longer than the read time-out (5 s),
        // while good requests come and are answered.
        std::vector<std::unique_ptr<QSslSocket>> loris;
        for (int i = 0; i < 4; ++i) {
            loris.push_back(connectTls());
            QVERIFY(loris.back()->waitForEncrypted(10000));
        }
        const QByteArray head = "POST /tessera/sign.php HTTP/1.1\r\nHost: localhost\r\nX-Tessera-Secret: "_ba + m_secret
            + "\r\nX-Slow: "_ba + QByteArray(64, 's');
        QElapsedTimer clock;
        clock.start();
        qsizetype sent = 0;
        int servedMeanwhile = 0;
        while (clock.elapsed() < 8000 && sent < head.size()) {
            for (const auto &socket : loris) {
                if (socket->state() == QAbstractSocket::ConnectedState)
                    socket->write(head.mid(sent, 1));
            }
            ++sent;
            QTest::qWait(1000);
            if (sent % 3 == 0) {
                checkStillServes();
                ++servedMeanwhile;
            }
        }
        int stillOpen = 0;
        for (const auto &socket : loris)
            stillOpen += socket->state() == QAbstractSocket::ConnectedState;
        qInfo("slow-loris: %d of %zu dribbling connections still open after %.0f s; %d good requests served meanwhile",
              stillOpen, loris.size(), double(clock.elapsed()) / 1000.0, servedMeanwhile);
        QVERIFY(servedMeanwhile >= 2);
        loris.clear();
        checkStillServes();
    }

    void manyConnectionsAtOnceAreAllAnswered()
    {
        // Twice as many TLS clients as the server has worker threads post at the same moment.
        constexpr int clients = int(2 * workerThreads);
        std::vector<std::unique_ptr<QSslSocket>> sockets;
        std::vector<QByteArray> answers(clients);
        int closed = 0;
        for (int i = 0; i < clients; ++i) {
            sockets.push_back(connectTls());
            QSslSocket *socket = sockets.back().get();
            const QByteArray body = "manifest " + QByteArray::number(i);
            connect(socket, &QSslSocket::encrypted, this,
                    [socket, body, this] { socket->write(signRequest(m_secret, body)); });
            connect(socket, &QSslSocket::readyRead, this, [socket, &answers, i] { answers[i] += socket->readAll(); });
            connect(socket, &QSslSocket::disconnected, this, [&closed] { ++closed; });
        }
        QTRY_COMPARE_WITH_TIMEOUT(closed, clients, 120000);
        for (int i = 0; i < clients; ++i)
            QCOMPARE(statusOf(answers[i]), 200);
        checkStillServes();
    }

    void idleConnectionsAreDroppedAndDoNotBlockTheService()
    {
        // More silent connections than worker threads: each is dropped after the read time-out, and
        // a good request is answered once a worker is free.
        std::vector<std::unique_ptr<QSslSocket>> idle;
        for (int i = 0; i < int(workerThreads) + 8; ++i)
            idle.push_back(connectTls());
        // The event loop drives every handshake at once (a blocking wait on one socket would starve
        // the others); each connection is either set up or already dropped by the service.
        const auto settled = [&idle] {
            return std::all_of(idle.begin(), idle.end(), [](const auto &socket) {
                return socket->isEncrypted() || socket->state() == QAbstractSocket::UnconnectedState;
            });
        };
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 30000);
        QVERIFY(std::any_of(idle.begin(), idle.end(), [](const auto &socket) { return socket->isEncrypted(); }));
        checkStillServes();
        const auto allDropped = [&idle] {
            return std::none_of(idle.begin(), idle.end(),
                                [](const auto &socket) { return socket->state() == QAbstractSocket::ConnectedState; });
        };
        QTRY_VERIFY_WITH_TIMEOUT(allDropped(), 60000);
    }

    void oneConnectionCarriesManyRequests()
    {
        // A proxy in front of the service sends request after request on each connection it keeps.
        auto socket = connectTls();
        QVERIFY(socket->waitForEncrypted(10000));
        for (int i = 0; i < 20; ++i) {
            QByteArray request = signRequest(m_secret, "manifest " + QByteArray::number(i));
            request.replace("Connection: close\r\n", "");
            socket->write(request);
            QByteArray answer;
            QElapsedTimer clock;
            clock.start();
            while (!isComplete(answer) && socket->state() == QAbstractSocket::ConnectedState
                   && clock.elapsed() < 20000) {
                socket->waitForReadyRead(1000);
                answer += socket->readAll();
            }
            QCOMPARE(statusOf(answer), 200);
            QVERIFY2(!answer.toLower().contains("connection: close"), qPrintable(u"answer %1 closes"_s.arg(i)));
        }
    }

    void listenBacklogTakesABurstOfConnections()
    {
        // A burst of new connections (a proxy moving a failed replica's load here) must wait in the
        // listen queue, not be dropped: ss shows a listening socket's backlog as its Send-Q.
        if (QStandardPaths::findExecutable(u"ss"_s).isEmpty())
            QSKIP("ss (iproute2) is not installed");
        QProcess ss;
        ss.start(u"ss"_s, {u"-Hltn"_s, u"sport = :%1"_s.arg(port())});
        QVERIFY(ss.waitForFinished(10000));
        const QList<QByteArray> columns = ss.readAllStandardOutput().simplified().split(' ');
        QVERIFY2(columns.size() >= 3, columns.join(' ').constData());
        QVERIFY2(columns[2].toInt() >= 128, columns.join(' ').constData());
    }

    void cleanupTestCase()
    {
        // Nothing the service printed while all of the above happened holds the secret.
        QByteArray all = m_signer.standardError();
        m_signer.stop();
        all += m_signer.standardOutput() + m_signer.standardError();
        QVERIFY(!all.contains(m_secret));
        QVERIFY(!all.toLower().contains(m_secret.toLower()));
    }
};

QTEST_MAIN(TestSignerHardening)
#include "tst_signerhardening.moc"
