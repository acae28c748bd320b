// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/fixtures/DevSignerProcess.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace tessera;

using namespace Qt::StringLiterals;

namespace {

// Moves a signing key into a SoftHSM2 token once, then starts the signer program as a child
// process with different key URIs and PIN files and judges it by its output, exit code and
// signatures. The set-up must run first: it creates the state folder, the token and the PIN file
// that the test methods share, and sets the environment variable through which child processes
// find the token. A signature travels from an HTTPS reply into a file, where the openssl command
// checks it against the CA in the state folder.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

/// A finished program: whether it exited with 0, and what it printed on stdout and stderr.
struct Run
{
    bool ok = false;
    QByteArray output;
};

Run run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    // Has to be set before start(), as it applies to the next start. With it, readAll() below
    // returns stdout and stderr together.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    const bool finished = process.waitForFinished(60000);
    // A program that cannot be started or still runs after 60 s counts as failed. The exit code
    // says something only after a normal exit, so a crash is ruled out first.
    return {finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0, process.readAll()};
}

// Returns the first of the known install paths that exists, or an empty string, which makes
// initTestCase() skip the tests.
QString softHsmModule()
{
    for (const QString &path :
         {u"/usr/lib/softhsm/libsofthsm2.so"_s, u"/usr/lib/x86_64-linux-gnu/softhsm/libsofthsm2.so"_s,
          u"/usr/lib64/pkcs11/libsofthsm2.so"_s}) {
        if (QFile::exists(path))
            return path;
    }
    return {};
}

// The token is initialised with this PIN, the key is imported with it and the PIN file holds it,
// so the three stay in step.
constexpr char pin[] = "4711";
// The same bytes are posted to the service and given to openssl as the signed content; a
// difference of one byte would fail the check.
constexpr char manifest[] = "{\"pass.json\":\"0123456789abcdef0123456789abcdef01234567\"}";

} // namespace

/// The signing key kept in a PKCS#11 token (SoftHSM2): the service signs through the token, and a
/// wrong PIN or a missing object stops it at start with a message that names the URI, not the PIN.
class TestSignerPkcs11 : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;
    QString m_module;
    QString m_state;
    QString m_pinFile;
    QByteArray m_secret;
    QNetworkAccessManager m_network;

    // Token and object pick the key, while the part after '?' says how to reach it: the module to
    // load and the file with the PIN. The values go in without percent-encoding, so the paths must
    // hold no character such as '&' that has a meaning in the URI.
    [[nodiscard]] QString keyUri(const QString &object, const QString &pinSource) const
    {
        return u"pkcs11:token=tessera-test;object="_s + object + u"?module-path="_s + m_module + u"&pin-source=file:"_s
            + pinSource;
    }

    // The cases differ in the key URI alone. Port 0 lets the system pick a free port, which is why
    // a caller has to read the real address from the program's output.
    [[nodiscard]] QStringList arguments(const QString &key) const
    {
        return {u"--cert"_s,        m_state + u"/signing-cert.pem"_s, u"--key"_s,     key,
                u"--tls-cert"_s,    m_state + u"/tls-cert.pem"_s,     u"--tls-key"_s, m_state + u"/tls-key.pem"_s,
                u"--secret-file"_s, m_state + u"/secret"_s,           u"--listen"_s,  u"127.0.0.1:0"_s};
    }

    // The index goes into the signature's file name, so the files of several replies stay side by
    // side, while the content file is rewritten with the same bytes.
    [[nodiscard]] bool verifies(const QByteArray &signature, int index)
    {
        const QString signatureFile = m_folder.filePath(u"signature-%1.der"_s.arg(index));
        const QString contentFile = m_folder.filePath(u"manifest.json"_s);
        if (!writeFile(signatureFile, signature) || !writeFile(contentFile, manifest))
            return false;
        // The signature is detached, so the content is passed separately. "-binary" keeps openssl
        // from converting line ends, and "-purpose any" lifts the demand for a certificate meant
        // for e-mail.
        return run(u"openssl"_s,
                   {u"cms"_s, u"-verify"_s, u"-binary"_s, u"-inform"_s, u"DER"_s, u"-in"_s, signatureFile,
                    u"-content"_s, contentFile, u"-CAfile"_s, m_state + u"/ca.pem"_s, u"-purpose"_s, u"any"_s,
                    u"-out"_s, u"/dev/null"_s})
            .ok;
    }

private slots:
    // A skip or failure here keeps the test methods from running, so they can rely on the members
    // set below.
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        m_module = softHsmModule();
        const QString softHsmUtil = QStandardPaths::findExecutable(u"softhsm2-util"_s);
        if (m_module.isEmpty() || softHsmUtil.isEmpty())
            QSKIP("SoftHSM2 is not installed (Debian package softhsm2)");
        if (!run(u"openssl"_s, {u"engine"_s, u"-t"_s, u"pkcs11"_s}).ok)
            QSKIP("OpenSSL's pkcs11 engine is not installed (Debian package libengine-pkcs11-openssl)");

        // The development mode makes a CA, a signing certificate with its key, the TLS files and
        // the secret; the signing key then moves into the token and is deleted from the disk.
        m_state = m_folder.filePath(u"state"_s);
        {
            // The braces end the fixture's life before the key leaves the state folder; the later
            // steps need just the files it wrote.
            DevSignerProcess dev;
            QVERIFY2(dev.start(m_state), dev.standardError().constData());
        }
        const QString tokens = m_folder.filePath(u"tokens"_s);
        QVERIFY(QDir().mkpath(tokens));
        const QString config = m_folder.filePath(u"softhsm2.conf"_s);
        QVERIFY(writeFile(config,
                          "directories.tokendir = " + QFile::encodeName(tokens)
                              + "\nobjectstore.backend = file\nlog.level = ERROR\n"));
        // Set before the first softhsm2-util call, because children inherit it: the tool and the
        // signer must both see this token folder, not the system's own.
        qputenv("SOFTHSM2_CONF", QFile::encodeName(config));

        // "--free" takes a slot that has no token yet. The label is what "token=" in keyUri() has
        // to match.
        Run step = run(softHsmUtil,
                       {u"--init-token"_s, u"--free"_s, u"--label"_s, u"tessera-test"_s, u"--pin"_s,
                        QString::fromLatin1(pin), u"--so-pin"_s, u"99999999"_s});
        QVERIFY2(step.ok, step.output.constData());
        const QString keyFile = m_state + u"/signing-key.pem"_s;
        // This label is what "object=" in the key URI has to match.
        step = run(softHsmUtil,
                   {u"--import"_s, keyFile, u"--token"_s, u"tessera-test"_s, u"--label"_s, u"pass-signing"_s, u"--id"_s,
                    u"01"_s, u"--pin"_s, QString::fromLatin1(pin)});
        QVERIFY2(step.ok, step.output.constData());
        // With the file gone, a valid signature in the tests below can come only from the token.
        QVERIFY(QFile::remove(keyFile));

        m_pinFile = m_folder.filePath(u"pin"_s);
        // The line end is part of the test: signing succeeds only if the program does not count it
        // as part of the PIN.
        QVERIFY(writeFile(m_pinFile, QByteArray(pin) + '\n'));
        QVERIFY(QFile::setPermissions(m_pinFile, QFile::ReadOwner | QFile::WriteOwner));
        QFile secret(m_state + u"/secret"_s);
        QVERIFY(secret.open(QIODevice::ReadOnly));
        m_secret = secret.readAll().trimmed();
    }

    void signsThroughTheToken()
    {
        QProcess server;
        server.start(DevSignerProcess::program(), arguments(keyUri(u"pass-signing"_s, m_pinFile)));
        // Returns as soon as the program prints something, and fails if it ends or stays silent
        // for 30 s.
        QVERIFY(server.waitForReadyRead(30000));
        const QByteArray line = server.readLine().trimmed();
        QVERIFY2(line.startsWith("endpoint=https://127.0.0.1:"),
                 QByteArray(line + server.readAllStandardError()).constData());
        // Skips the 9 characters of "endpoint=".
        const QUrl endpoint(QString::fromUtf8(line.mid(9)));

        // Requests at once reach the one token session from several server threads.
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.setCaCertificates(QSslCertificate::fromPath(m_state + u"/ca.pem"_s));
        QList<QNetworkReply *> replies;
        for (int i = 0; i < 6; ++i) {
            QNetworkRequest request(endpoint);
            request.setSslConfiguration(ssl);
            request.setRawHeader("Content-Type", "application/octet-stream");
            request.setRawHeader("X-Tessera-Secret", m_secret);
            // post() returns at once, so all six requests are under way together when the loop
            // below starts to wait.
            replies.append(m_network.post(request, QByteArray(manifest)));
        }
        for (int i = 0; i < replies.size(); ++i) {
            QNetworkReply *reply = replies[i];
            // A reply may have finished while an earlier one was awaited. Its signal is then past,
            // and waiting for it would run into the time-out.
            if (!reply->isFinished())
                QVERIFY(QSignalSpy(reply, &QNetworkReply::finished).wait(30000));
            QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
            QVERIFY(verifies(reply->readAll(), i));
            reply->deleteLater();
        }
        server.terminate();
        QVERIFY(server.waitForFinished(10000));
    }

    void refusesToStart_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<QByteArray>("pinFileContent");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<bool>("othersMayRead");

        // 1234 is not the token's PIN 4711, while the object does exist, so the PIN alone is at
        // fault. The expected texts are parts of the program's Romanian messages.
        QTest::newRow("wrong PIN") << u"pass-signing"_s << QByteArray("1234\n") << QByteArray("PIN-ul este greșit")
                                   << false;
        QTest::newRow("missing object") << u"no-such-key"_s << QByteArray(pin)
                                        << QByteArray("din token: tokenul sau obiectul nu există") << false;
        // PIN and object are right here, which leaves the file's permissions as the reason to
        // refuse.
        QTest::newRow("PIN file others can read")
            << u"pass-signing"_s << QByteArray(pin) << QByteArray("chmod 600") << true;
    }

    void refusesToStart()
    {
        QFETCH(QString, object);
        QFETCH(QByteArray, pinFileContent);
        QFETCH(QByteArray, expected);
        QFETCH(bool, othersMayRead);
        const QString pinFile = m_folder.filePath(u"pin-case"_s);
        QVERIFY(writeFile(pinFile, pinFileContent));
        // The file is reused from row to row, so its permissions are set anew, not added to. The
        // empty Permissions() adds no bit for rows with a private file.
        QVERIFY(QFile::setPermissions(
            pinFile, QFile::ReadOwner | QFile::WriteOwner | (othersMayRead ? QFile::ReadOther : QFile::Permissions())));

        QProcess server;
        server.start(DevSignerProcess::program(), arguments(keyUri(object, pinFile)));
        QVERIFY(server.waitForFinished(30000));
        QCOMPARE(server.exitStatus(), QProcess::NormalExit);
        QCOMPARE(server.exitCode(), 2);
        // Empty output means that no endpoint was announced before the refusal.
        QVERIFY(server.readAllStandardOutput().isEmpty());
        const QByteArray error = server.readAllStandardError();
        QVERIFY2(error.contains("tessera-signer: ") && error.contains(expected), error.constData());
        // Trimmed, since a message could hold "1234" without the line end, and a search for
        // "1234\n" would miss it.
        QVERIFY2(!error.contains(pinFileContent.trimmed()), error.constData());
    }

    void pinInTheUriIsNotEchoed()
    {
        QProcess server;
        server.start(DevSignerProcess::program(),
                     arguments(u"pkcs11:token=tessera-test;object=pass-signing?module-path="_s + m_module
                               + u"&pin-value=86420"_s));
        QVERIFY(server.waitForFinished(30000));
        QCOMPARE(server.exitCode(), 2);
        const QByteArray error = server.readAllStandardError();
        // Asking for the masked form as well shows that the message does name the URI; a missing
        // PIN alone would also be true of an empty message.
        QVERIFY2(error.contains("pin-value=***") && !error.contains("86420"), error.constData());
    }
};

// The tests need an event loop for the network but no window system.
QTEST_GUILESS_MAIN(TestSignerPkcs11)
#include "tst_signerpkcs11.moc"
