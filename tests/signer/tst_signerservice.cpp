// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/fixtures/DevSignerProcess.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace tessera;

using namespace Qt::StringLiterals;

namespace {

// Runs one signer in development mode for the whole test class and checks what it answers to
// requests with different methods, paths, secrets and sizes. Each request goes through send(),
// which waits for the reply and copies what the tests look at into an Answer, so that the reply
// itself can be discarded; signatures then go to the openssl command. Tests of other start modes
// launch a further process on files from the same state folder, so their signatures verify against
// the same CA. The set-up must have started the shared signer before its endpoint, CA file or
// secret is used.
struct Answer
{
    // Stays 0 when no HTTP answer came, because an absent status attribute converts to 0.
    int status = 0;
    QByteArray body;
    QByteArray contentType;
    // Empty when the answer has no such header.
    QByteArray allow;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
};

// The mask drops the file type and keeps the permission bits: 0100600 for a regular file becomes
// 0600. A failed stat gives 0, which matches none of the modes the tests expect.
mode_t modeOf(const QString &path)
{
    // The word "struct" is needed because stat is also the name of the function called below.
    struct stat status
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? (status.st_mode & 07777) : 0;
}

// Gives an empty array for a file that cannot be opened, just as for an empty one.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces any earlier content, which lets verifies() use the same two file names on every call. A
// short write counts as a failure.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

/// The signing service as a process: its answers over HTTPS, its dev state, its refusals.
class TestSignerService : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;
    // Declared after the folder and therefore destroyed before it, so the fixture is gone by the
    // time its state folder is removed.
    DevSignerProcess m_signer;
    QNetworkAccessManager m_network;

    [[nodiscard]] QString stateDir() const { return m_folder.filePath(u"state"_s); }

    // Blocks until the reply is finished or 30 s have passed. A null `secret` leaves the header
    // out altogether, which is not the same request as one with an empty header.
    Answer send(const QByteArray &method, const QUrl &url, const QByteArray *secret, const QByteArray &body)
    {
        QNetworkRequest request(url);
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        // The service's certificate comes from its own development CA, which the system does not
        // know; without this the handshake would fail.
        ssl.setCaCertificates(QSslCertificate::fromPath(m_signer.caFile()));
        request.setSslConfiguration(ssl);
        // Keeps the exchange on HTTP/1.1.
        request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
        request.setRawHeader("Content-Type", "application/octet-stream");
        if (secret)
            request.setRawHeader("X-Tessera-Secret", *secret);
        // Takes the method as bytes, so one path serves POST, GET, PUT and DELETE, with or without
        // a body.
        QNetworkReply *reply = m_network.sendCustomRequest(request, method, body);
        // The spy exists before the event loop runs again, so the signal cannot slip by between
        // the check and the wait.
        QSignalSpy finished(reply, &QNetworkReply::finished);
        if (!reply->isFinished())
            finished.wait(30000);
        // Read before the reply is released. Qt hands over the body of a 4xx answer too, although
        // error() is then set.
        Answer answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
                      reply->rawHeader("Content-Type"), reply->rawHeader("Allow"), reply->error()};
        reply->deleteLater();
        return answer;
    }

    [[nodiscard]] bool verifies(const QByteArray &signature, const QByteArray &content, const QString &caFile)
    {
        const QString signatureFile = m_folder.filePath(u"signature.der"_s);
        const QString contentFile = m_folder.filePath(u"content.bin"_s);
        if (!writeFile(signatureFile, signature) || !writeFile(contentFile, content))
            return false;
        QProcess openssl;
        // "-binary" matters here because the test bodies hold bare CR and LF bytes, which openssl
        // would otherwise treat as line ends and convert.
        openssl.start(u"openssl"_s,
                      {u"cms"_s, u"-verify"_s, u"-binary"_s, u"-inform"_s, u"DER"_s, u"-in"_s, signatureFile,
                       u"-content"_s, contentFile, u"-CAfile"_s, caFile, u"-purpose"_s, u"any"_s, u"-out"_s,
                       u"/dev/null"_s});
        return openssl.waitForFinished(30000) && openssl.exitStatus() == QProcess::NormalExit
            && openssl.exitCode() == 0;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        QVERIFY2(m_signer.start(stateDir()), m_signer.standardError().constData());
    }

    void answersEachKindOfRequest_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("secret"); // "right", "wrong", "near" (last character changed), "none"
        QTest::addColumn<int>("bodySize");
        QTest::addColumn<int>("status");

        const QString sign = u"/tessera/sign.php"_s;
        QTest::newRow("POST with the secret") << "POST"_ba << sign << u"right"_s << 300 << 200;
        QTest::newRow("POST of an empty manifest") << "POST"_ba << sign << u"right"_s << 0 << 200;
        // This row and the next stand on both sides of the limit: 1048576 bytes are signed,
        // 1048577 are answered 413.
        QTest::newRow("POST of exactly 1 MiB") << "POST"_ba << sign << u"right"_s << 1024 * 1024 << 200;
        QTest::newRow("POST past 1 MiB") << "POST"_ba << sign << u"right"_s << 1024 * 1024 + 1 << 413;
        QTest::newRow("wrong secret") << "POST"_ba << sign << u"wrong"_s << 300 << 403;
        QTest::newRow("secret off by its last character") << "POST"_ba << sign << u"near"_s << 300 << 403;
        QTest::newRow("no secret") << "POST"_ba << sign << u"none"_s << 300 << 403;
        // The right secret is sent with the three refused methods, so 405 is due to the method
        // alone.
        QTest::newRow("GET") << "GET"_ba << sign << u"right"_s << 0 << 405;
        QTest::newRow("PUT") << "PUT"_ba << sign << u"right"_s << 300 << 405;
        QTest::newRow("DELETE") << "DELETE"_ba << sign << u"right"_s << 0 << 405;
        QTest::newRow("POST elsewhere") << "POST"_ba << u"/tessera/other.php"_s << u"right"_s << 300 << 404;
        // No secret is sent, yet 404 is expected and not 403: an unknown path is reported as such
        // whatever the secret.
        QTest::newRow("GET of the root") << "GET"_ba << u"/"_s << u"none"_s << 0 << 404;
    }
    void answersEachKindOfRequest()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QString, secret);
        QFETCH(int, bodySize);
        QFETCH(int, status);

        // Rows "right" and "none" leave this value alone; "none" passes a null pointer further
        // down. For "near" the last character becomes '1' if it was '0' and '0' otherwise, so it
        // is sure to differ.
        QByteArray offered = m_signer.secret().toLatin1();
        // As long as the real secret, so the refusal cannot rest on the length.
        if (secret == u"wrong")
            offered = QByteArray(48, 'a');
        else if (secret == u"near")
            offered.back() = offered.back() == '0' ? '1' : '0';
        QByteArray body(bodySize, '\0');
        // Steps of 7 from 3 wrap at 256 and, 7 being odd, reach every byte value within 256 bytes:
        // 3, 10, 17 and so on, with CR at index 38 and NUL at 219. A 300-byte body thus shows that
        // the content is signed as raw bytes.
        for (int i = 0; i < bodySize; ++i)
            body[i] = char(i * 7 + 3);
        QUrl url = m_signer.endpoint();
        // Replaces the path alone; scheme, host and port stay those of the running service.
        url.setPath(path);

        const Answer answer = send(method, url, secret == u"none" ? nullptr : &offered, body);
        QCOMPARE(answer.status, status);
        if (status == 200) {
            QCOMPARE(answer.contentType, "application/octet-stream"_ba);
            QVERIFY(verifies(answer.body, body, m_signer.caFile()));
        } else {
            // A refusal has to explain itself, but without quoting the secret.
            QVERIFY(!answer.body.isEmpty());
            QVERIFY(!answer.body.contains(m_signer.secret().toLatin1()));
        }
        // HTTP requires a 405 answer to list the permitted methods.
        if (status == 405)
            QCOMPARE(answer.allow, "POST"_ba);
    }

    void devStateIsPrivateAndNeverPrintsTheSecret()
    {
        QCOMPARE(modeOf(stateDir()), mode_t(0700));
        // The modes are compared exactly, so the public certificates too must be readable by their
        // owner alone.
        for (const QString &name : {u"ca.pem"_s, u"signing-cert.pem"_s, u"signing-key.pem"_s, u"tls-cert.pem"_s,
                                    u"tls-key.pem"_s, u"secret"_s})
            QCOMPARE(modeOf(stateDir() + u'/' + name), mode_t(0600));
        const QString secret = m_signer.secret();
        QCOMPARE(secret.size(), 48);
        QVERIFY(!m_signer.standardOutput().contains(secret.toLatin1()));
        QVERIFY(!m_signer.standardError().contains(secret.toLatin1()));
    }

    void laterStartReusesTheState()
    {
        const QByteArray ca = readFile(m_signer.caFile());
        const QByteArray secret = m_signer.secret().toLatin1();
        // Runs beside the first process on the same folder. A new CA or secret would cut off
        // clients that were set up with the old ones.
        DevSignerProcess again;
        QVERIFY2(again.start(stateDir()), again.standardError().constData());
        QCOMPARE(readFile(again.caFile()), ca);
        QCOMPARE(again.secret().toLatin1(), secret);
    }

    void silentClientIsDisconnected()
    {
        QSslSocket socket;
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.setCaCertificates(QSslCertificate::fromPath(m_signer.caFile()));
        socket.setSslConfiguration(ssl);
        socket.connectToHostEncrypted(u"127.0.0.1"_s, quint16(m_signer.endpoint().port()), u"localhost"_s);
        QVERIFY(socket.waitForEncrypted(10000));
        // Announces 100 body bytes but sends one, then stays silent, so the request is never
        // completed.
        socket.write("POST /tessera/sign.php HTTP/1.1\r\nHost: localhost\r\nContent-Length: 100\r\n\r\n{");
        // Makes sure the partial request has left before the wait for the disconnect begins.
        QVERIFY(socket.waitForBytesWritten(5000));
        QSignalSpy disconnected(&socket, &QSslSocket::disconnected);
        // The client does not close by itself, so the signal has to come from the other end,
        // within 20 s.
        QVERIFY(disconnected.wait(20000));
    }

    void productionModeSignsWithTheGivenFiles()
    {
        QProcess server;
        // Every file is named on the command line instead of a state folder. They are the shared
        // signer's files, so send() and verifies() work unchanged.
        server.start(DevSignerProcess::program(),
                     {u"--cert"_s, stateDir() + u"/signing-cert.pem"_s, u"--key"_s, stateDir() + u"/signing-key.pem"_s,
                      u"--chain"_s, m_signer.caFile(), u"--tls-cert"_s, stateDir() + u"/tls-cert.pem"_s, u"--tls-key"_s,
                      stateDir() + u"/tls-key.pem"_s, u"--secret-file"_s, m_signer.secretFile(), u"--listen"_s,
                      u"127.0.0.1:0"_s});
        QVERIFY(server.waitForReadyRead(30000));
        const QByteArray line = server.readLine().trimmed();
        QVERIFY2(line.startsWith("endpoint=https://127.0.0.1:"), line.constData());
        // The address follows the 9 characters of "endpoint=", with the port the system picked for
        // port 0.
        const QUrl endpoint(QString::fromUtf8(line.mid(9)));

        const QByteArray secret = m_signer.secret().toLatin1();
        const Answer answer = send("POST", endpoint, &secret, "{\"pass.json\":\"00\"}");
        QCOMPARE(answer.status, 200);
        QVERIFY(verifies(answer.body, "{\"pass.json\":\"00\"}", m_signer.caFile()));
        // Asks the program to end and waits, so that no child is left running when `server` is
        // destroyed.
        server.terminate();
        QVERIFY(server.waitForFinished(10000));
    }

    void plainHttpReplicaSignsOnLoopback()
    {
        // Behind a proxy on the same machine: HTTP, no TLS files, the same signatures.
        QProcess server;
        server.start(DevSignerProcess::program(),
                     {u"--plain-http"_s, u"--cert"_s, stateDir() + u"/signing-cert.pem"_s, u"--key"_s,
                      stateDir() + u"/signing-key.pem"_s, u"--secret-file"_s, m_signer.secretFile(), u"--listen"_s,
                      u"127.0.0.1:0"_s});
        QVERIFY(server.waitForReadyRead(30000));
        const QByteArray line = server.readLine().trimmed();
        // The scheme is part of the check: the program must announce http here, and send() then
        // leaves its TLS settings unused.
        QVERIFY2(line.startsWith("endpoint=http://127.0.0.1:"), line.constData());
        const QUrl endpoint(QString::fromUtf8(line.mid(9)));

        const QByteArray secret = m_signer.secret().toLatin1();
        const Answer answer = send("POST", endpoint, &secret, "{\"pass.json\":\"01\"}");
        QCOMPARE(answer.status, 200);
        QVERIFY(verifies(answer.body, "{\"pass.json\":\"01\"}", m_signer.caFile()));
        // Without TLS the secret is still demanded: 48 characters, the right length, but the wrong
        // value.
        const QByteArray bad = QByteArray(48, 'a');
        QCOMPARE(send("POST", endpoint, &bad, "{}").status, 403);
        server.terminate();
        QVERIFY(server.waitForFinished(10000));
    }

    void secretFileThatOthersCanReadIsRefused()
    {
        const QString secretFile = m_folder.filePath(u"loose-secret"_s);
        // The content is the valid secret, so the permissions set next are the one reason left to
        // refuse it.
        QVERIFY(writeFile(secretFile, m_signer.secret().toLatin1() + '\n'));
        QVERIFY(QFile::setPermissions(secretFile, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
        QProcess server;
        server.start(DevSignerProcess::program(),
                     {u"--cert"_s, stateDir() + u"/signing-cert.pem"_s, u"--key"_s, stateDir() + u"/signing-key.pem"_s,
                      u"--tls-cert"_s, stateDir() + u"/tls-cert.pem"_s, u"--tls-key"_s, stateDir() + u"/tls-key.pem"_s,
                      u"--secret-file"_s, secretFile, u"--listen"_s, u"127.0.0.1:0"_s});
        QVERIFY(server.waitForFinished(30000));
        QVERIFY(server.exitCode() != 0);
        const QByteArray error = server.readAllStandardError();
        // The message must name the remedy and, as checked next, the file it applies to, but not
        // what the file holds.
        QVERIFY2(error.contains("chmod 600"), error.constData());
        QVERIFY(error.contains(QFile::encodeName(secretFile)));
        QVERIFY(!error.contains(m_signer.secret().toLatin1()));
        // No endpoint line may appear, since a caller would take it as a sign that the service is
        // up.
        QVERIFY(server.readAllStandardOutput().isEmpty());
    }
};

// A core application is enough: network and processes need the event loop, not a display.
QTEST_GUILESS_MAIN(TestSignerService)
#include "tst_signerservice.moc"
