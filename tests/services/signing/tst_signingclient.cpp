// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/signing/SigningClient.h"
#include "services/signing/SigningConfigError.h"
#include "services/signing/SigningError.h"
#include "services/signing/TransportError.h"
#include "services/tasks/WaitForTask.h"
#include "tests/fixtures/FailureOf.h"
#include "tests/fixtures/SigningPeer.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace tessera;

using namespace Qt::StringLiterals;

namespace {

const QString secret = QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef");

/// A TCP peer that answers every connection with fixed bytes and then closes it, or keeps it open
/// without another byte: the shapes of answer an HTTP server library will not produce.
class RawPeer : public QObject
{
public:
    enum class Then { close, stall };

    explicit RawPeer(QByteArray answer, Then then = Then::close)
        : m_answer(std::move(answer))
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this, then] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket, then] {
                    socket->readAll();
                    if (socket->property("answered").toBool())
                        return;
                    socket->setProperty("answered", true);
                    socket->write(m_answer);
                    if (then == Then::close)
                        socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    [[nodiscard]] QString endpoint() const
    {
        return QStringLiteral("http://127.0.0.1:%1/tessera/sign.php").arg(m_server.serverPort());
    }

private:
    QTcpServer m_server;
    QByteArray m_answer;
};

} // namespace

class TestSigningClient : public QObject
{
    Q_OBJECT

private:
    SigningSettings settingsFor(const QString &endpoint) const { return SigningSettings{endpoint, secret, QString()}; }

private slots:
    void answersAreJudgedByStatus_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<QString>("message");

        const QByteArray der("\x30\x82\x01\x00\x06\x09\x00\xff\r\n", 10);
        QTest::newRow("200 with DER bytes") << 200 << der << true << QString();
        QTest::newRow("200 with an empty body") << 200 << QByteArray() << true << QString();
        QTest::newRow("201 is a refusal") << 201 << QByteArray("creat") << false << QStringLiteral("creat");
        QTest::newRow("204 is a refusal") << 204 << QByteArray() << false << QString();
        QTest::newRow("404 with an empty body") << 404 << QByteArray() << false << QString();
        QTest::newRow("500 with UTF-8 text") << 500 << QByteArray("Semnarea a eșuat: cheie lipsă") << false
                                             << QStringLiteral("Semnarea a eșuat: cheie lipsă");
        QTest::newRow("403 with bytes that are not UTF-8")
            << 403 << QByteArray("\xff\xfe\x00\x41", 4) << false << QStringLiteral("HTTP 403");
        QTest::newRow("403 with a cut multi-byte sequence")
            << 403 << QByteArray("acces interzis \xc8") << false << QStringLiteral("HTTP 403");
        QTest::newRow("403 with an encoded surrogate")
            << 403 << QByteArray("\xed\xa0\x80") << false << QStringLiteral("HTTP 403");
        QTest::newRow("400 with an overlong encoding")
            << 400 << QByteArray("\xc0\xaf") << false << QStringLiteral("HTTP 400");
        // Qt reports these two with codes of its own (AuthenticationRequiredError and
        // ProxyAuthenticationRequiredError, the latter among its transport codes); the status decides.
        QTest::newRow("401 without a challenge")
            << 401 << QByteArray("secret greșit") << false << QStringLiteral("secret greșit");
        QTest::newRow("407 proxy authentication required")
            << 407 << QByteArray("proxy") << false << QStringLiteral("proxy");
    }
    void answersAreJudgedByStatus()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, succeeds);
        QFETCH(QString, message);

        SigningPeer peer;
        peer.answer(status, body);
        if (succeeds) {
            QCOMPARE(waitForTask(SigningClient::sign("{}", settingsFor(peer.endpoint()))), body);
        } else {
            const auto error = failureOf<SigningError>(SigningClient::sign("{}", settingsFor(peer.endpoint())));
            QVERIFY(error);
            QCOMPARE(error->kind(), SigningError::Kind::serverError);
            QCOMPARE(error->message(), message);
        }
        QCOMPARE(peer.received().size(), 1);
    }

    /// A redirect is the service's refusal: it is not followed, so neither the manifest nor the
    /// secret ever reaches the place it points to, on this host or another.
    void redirectsAreRefusalsNotFollowed_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("sameHost");
        QTest::newRow("301 to another host") << 301 << false;
        QTest::newRow("302 to another host") << 302 << false;
        QTest::newRow("302 on the same host") << 302 << true;
        QTest::newRow("307 to another host") << 307 << false;
        QTest::newRow("308 on the same host") << 308 << true;
    }
    void redirectsAreRefusalsNotFollowed()
    {
        QFETCH(int, status);
        QFETCH(bool, sameHost);
        SigningPeer target;
        target.answer(200, "semnătură de aiurea");
        SigningPeer peer;
        // "Another host": a second peer, by name where the service is reached by address.
        const QByteArray location
            = sameHost ? "/elsewhere" : target.endpoint().replace(u"127.0.0.1"_s, u"localhost"_s).toUtf8();
        peer.answer(status, "mutat", "text/plain", {{"Location", location}});

        const auto error = failureOf<SigningError>(SigningClient::sign("{}", settingsFor(peer.endpoint())));
        QVERIFY(error);
        QCOMPARE(error->kind(), SigningError::Kind::serverError);
        QCOMPARE(error->message(), QStringLiteral("mutat"));
        QCOMPARE(peer.received().size(), 1);
        QCOMPARE(peer.strayRequests(), 0);
        QCOMPARE(target.received().size(), 0);
        QCOMPARE(target.strayRequests(), 0);
    }

    void manifestAndHeadersReachTheServiceExactly_data()
    {
        QTest::addColumn<QByteArray>("manifest");
        QByteArray binary;
        for (int i = 0; i < 256; ++i)
            binary.append(char(i));
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("json") << QByteArray("{\"pass.json\":\"da39a3ee5e6b4b0d3255bfef95601890afd80709\"}");
        QTest::newRow("every byte value, CR LF and NUL") << binary + "\r\n\0\n\r"_ba;
        QTest::newRow("half a mebibyte") << binary.repeated(2048);
    }
    void manifestAndHeadersReachTheServiceExactly()
    {
        QFETCH(QByteArray, manifest);
        SigningPeer peer;
        peer.answer(200, "sig");
        QCOMPARE(waitForTask(SigningClient::sign(manifest, settingsFor(peer.endpoint()))), "sig"_ba);

        QCOMPARE(peer.received().size(), 1);
        const SigningPeer::Received &request = peer.received().constFirst();
        QCOMPARE(request.method, "POST"_ba);
        QCOMPARE(request.url.path(), QStringLiteral("/tessera/sign.php"));
        QVERIFY(!request.url.hasQuery());
        QCOMPARE(request.body, manifest);

        qsizetype contentType = -1;
        qsizetype secretHeader = -1;
        for (qsizetype i = 0; i < request.headers.size(); ++i) {
            const auto &[name, value] = request.headers.at(i);
            if (name.compare("Content-Type", Qt::CaseInsensitive) == 0) {
                QCOMPARE(contentType, -1);
                contentType = i;
                QCOMPARE(value, "application/octet-stream"_ba);
            } else if (name.compare("X-Tessera-Secret", Qt::CaseInsensitive) == 0) {
                QCOMPARE(secretHeader, -1);
                secretHeader = i;
                QCOMPARE(value, secret.toLatin1());
            } else if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) {
                QCOMPARE(value.toLongLong(), manifest.size());
            } else {
                QVERIFY2(name.compare("Content-Encoding", Qt::CaseInsensitive) != 0, name.constData());
                QVERIFY2(name.compare("Transfer-Encoding", Qt::CaseInsensitive) != 0, name.constData());
            }
        }
        QVERIFY(contentType >= 0);
        QVERIFY(secretHeader > contentType);
    }

    void eachCallSendsItsOwnRequest()
    {
        SigningPeer peer;
        peer.answerWithCount(true);
        const SigningSettings settings = settingsFor(peer.endpoint());
        QCOMPARE(waitForTask(SigningClient::sign("{}", settings)), "1"_ba);
        QCOMPARE(waitForTask(SigningClient::sign("{}", settings)), "2"_ba);
        QCOMPARE(peer.received().size(), 2);
    }

    void unusableSettingsAreRefusedBeforeSending_data()
    {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<QString>("secret");
        QTest::addColumn<QString>("caFile");
        QTest::addColumn<QString>("mentions");

        const QString peer = QStringLiteral("http://127.0.0.1:%1/tessera/sign.php");
        QTest::newRow("no endpoint") << QString() << secret << QString() << u"TESSERA_SIGNING_ENDPOINT"_s;
        QTest::newRow("relative endpoint") << u"/tessera/sign.php"_s << secret << QString() << u"URL"_s;
        QTest::newRow("endpoint without a scheme")
            << u"127.0.0.1/tessera/sign.php"_s << secret << QString() << u"URL"_s;
        QTest::newRow("ftp endpoint") << u"ftp://127.0.0.1/tessera/sign.php"_s << secret << QString() << u"https"_s;
        QTest::newRow("http to another machine")
            << u"http://192.0.2.7/tessera/sign.php"_s << secret << QString() << u"https"_s;
        QTest::newRow("http to a name that starts like localhost")
            << u"http://localhost.example.com/tessera/sign.php"_s << secret << QString() << u"https"_s;
        QTest::newRow("http to 128.0.0.1")
            << u"http://128.0.0.1/tessera/sign.php"_s << secret << QString() << u"https"_s;
        QTest::newRow("credentials in the endpoint")
            << u"https://admin:parola@127.0.0.1/tessera/sign.php"_s << secret << QString() << u"parolă"_s;
        QTest::newRow("no secret") << peer << QString() << QString() << u"TESSERA_SIGNING_SECRET"_s;
        QTest::newRow("secret of 47 characters") << peer << secret.left(47) << QString() << u"48"_s;
        QTest::newRow("secret of 49 characters") << peer << secret + u'0' << QString() << u"48"_s;
        QTest::newRow("upper-case secret") << peer << secret.toUpper() << QString() << u"48"_s;
        QTest::newRow("secret with a letter past f") << peer << secret.left(47) + u'g' << QString() << u"48"_s;
        QTest::newRow("secret with a line end") << peer << secret + u'\n' << QString() << u"48"_s;
        QTest::newRow("missing CA file") << peer << secret << u"/nonexistent/ca.pem"_s << u"/nonexistent/ca.pem"_s;
        QTest::newRow("CA file without a certificate") << peer << secret << u"%1"_s << u"PEM"_s;
    }
    void unusableSettingsAreRefusedBeforeSending()
    {
        QFETCH(QString, endpoint);
        QFETCH(QString, secret);
        QFETCH(QString, caFile);
        QFETCH(QString, mentions);

        SigningPeer peer;
        peer.answer(200, "sig");
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        if (caFile == u"%1") {
            caFile = folder.filePath(QStringLiteral("not-a-ca.pem"));
            QFile file(caFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("-----BEGIN NOTHING-----\n");
        }
        if (endpoint.contains(u"%1"))
            endpoint = endpoint.arg(peer.port());
        const SigningSettings settings{endpoint, secret, caFile};
        const auto error = failureOf<SigningConfigError>(SigningClient::sign("{}", settings));
        QVERIFY(error);
        QVERIFY2(error->message().contains(mentions), qPrintable(error->message()));
        if (secret.size() >= 8)
            QVERIFY(!error->message().contains(secret.left(8)));
        QCOMPARE(peer.received().size(), 0);
    }

    void loopbackHostsMayUsePlainHttp_data()
    {
        QTest::addColumn<QString>("host");
        QTest::newRow("localhost") << u"localhost"_s;
        QTest::newRow("LocalHost") << u"LocalHost"_s;
        QTest::newRow("127.0.0.1") << u"127.0.0.1"_s;
        QTest::newRow("127.200.3.4") << u"127.200.3.4"_s;
        QTest::newRow("::1") << u"[::1]"_s;
    }
    void loopbackHostsMayUsePlainHttp()
    {
        QFETCH(QString, host);
        // A closed port on the loopback host: passing the checks shows as a transport failure.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        const quint16 port = closed.serverPort();
        closed.close();
        const SigningSettings settings{QStringLiteral("http://%1:%2/tessera/sign.php").arg(host).arg(port), secret,
                                       QString()};
        QVERIFY(failureOf<TransportError>(SigningClient::sign("{}", settings)));
    }

    void serviceThatIsDownGivesTheTransportError()
    {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        const quint16 port = closed.serverPort();
        closed.close();
        const auto error = failureOf<TransportError>(
            SigningClient::sign("{}", settingsFor(QStringLiteral("http://127.0.0.1:%1/tessera/sign.php").arg(port))));
        QVERIFY(error);
        QCOMPARE(error->code(), QNetworkReply::ConnectionRefusedError);
        QVERIFY(!error->message().isEmpty());
        QCOMPARE(error->cause(), u"serverul a refuzat conexiunea"_s);
    }

    void cutShortSuccessIsATransportErrorNotASignature()
    {
        RawPeer peer("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                     "Content-Length: 100\r\n\r\n0123456789");
        const auto error = failureOf<TransportError>(SigningClient::sign("{}", settingsFor(peer.endpoint())));
        QVERIFY(error);
        QCOMPARE(error->code(), QNetworkReply::RemoteHostClosedError);
    }

    /// A connection lost or stalled while the body is read is a transport failure, whatever status
    /// came before it: a refusal cut short is not the service's answer, nor a signature.
    void bodyCutShortOrStalledIsATransportFailure_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<bool>("stalls");
        QTest::addColumn<QString>("cause");
        const QByteArray refusal = "HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/plain\r\n"
                                   "Content-Length: 100\r\n\r\nSemnarea a e";
        const QByteArray success = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                                   "Content-Length: 100\r\n\r\n0123456789";
        const QString closed = u"serverul a închis conexiunea înainte de sfârșitul răspunsului"_s;
        const QString late = u"serverul nu a răspuns la timp"_s;
        QTest::newRow("500 cut short") << refusal << false << closed;
        QTest::newRow("500 stalled") << refusal << true << late;
        QTest::newRow("200 stalled") << success << true << late;
    }
    void bodyCutShortOrStalledIsATransportFailure()
    {
        QFETCH(QByteArray, head);
        QFETCH(bool, stalls);
        RawPeer peer(head, stalls ? RawPeer::Then::stall : RawPeer::Then::close);
        SigningSettings settings = settingsFor(peer.endpoint());
        settings.transferTimeout = std::chrono::milliseconds(300);
        try {
            (void)waitForTask(SigningClient::sign("{}", settings));
            QFAIL("a partial answer was taken as a signature");
        } catch (const TransportError &error) {
            QTEST(error.cause(), "cause");
        } catch (const SigningError &error) {
            QFAIL(qPrintable(u"a partial answer was taken as the service's refusal: "_s + error.message()));
        }
    }

    void answerThatIsNotHttpIsNeverASignature()
    {
        RawPeer peer("SSH-2.0-OpenSSH_9.2\r\n");
        try {
            const QByteArray signature = waitForTask(SigningClient::sign("{}", settingsFor(peer.endpoint())));
            QFAIL(
                qPrintable(u"a non-HTTP answer was taken as a signature: "_s + QString::fromLatin1(signature.toHex())));
        } catch (const SigningError &error) {
            QCOMPARE(error.kind(), SigningError::Kind::badResponse);
        } catch (const TransportError &error) {
            QVERIFY(error.code() != QNetworkReply::NoError);
        }
    }
};

QTEST_GUILESS_MAIN(TestSigningClient)
#include "tst_signingclient.moc"
