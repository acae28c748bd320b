// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/signing/SigningClient.h"
#include "services/signing/SigningError.h"
#include "services/signing/TransportError.h"
#include "services/tasks/WaitForTask.h"
#include "tests/fixtures/DevSignerProcess.h"
#include "tests/fixtures/FailureOf.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace tessera;

using namespace Qt::StringLiterals;

/// The client against the reference service in development mode, over real TLS on loopback.
class TestSigningHttps : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;
    // Declared after the folder, so it is destroyed before it: the signer object is gone by the
    // time the folder that holds its files is removed.
    DevSignerProcess m_signer;

    // Reads endpoint, secret and CA file from the started signer, so it is of use only after
    // initTestCase. Tests change a single field of the returned copy, which ties the outcome they
    // check to that field.
    [[nodiscard]] SigningSettings settings() const
    {
        return SigningSettings{m_signer.endpoint().toString(), m_signer.secret(), m_signer.caFile()};
    }

    /// Verifies the DER `signature` over `content` with the openssl command and the dev CA.
    [[nodiscard]] bool verifies(const QByteArray &signature, const QByteArray &content)
    {
        const QString signatureFile = m_folder.filePath(u"signature.der"_s);
        const QString contentFile = m_folder.filePath(u"content.bin"_s);
        // WriteOnly truncates, so a second call in one test replaces the files of the first. Each
        // QFile closes at the end of its turn, which flushes the bytes before openssl reads them.
        for (const auto &[path, bytes] : {std::pair{signatureFile, signature}, std::pair{contentFile, content}}) {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                return false;
        }
        QProcess openssl;
        // The signature is detached, so the content is passed separately. Without -binary openssl
        // would convert line endings before hashing, and without -purpose any it would demand an
        // S/MIME signing certificate.
        openssl.start(u"openssl"_s,
                      {u"cms"_s, u"-verify"_s, u"-binary"_s, u"-inform"_s, u"DER"_s, u"-in"_s, signatureFile,
                       u"-content"_s, contentFile, u"-CAfile"_s, m_signer.caFile(), u"-purpose"_s, u"any"_s, u"-out"_s,
                       u"/dev/null"_s});
        // A tool that doesn't start, crashes or runs past 30 seconds gives false as well, just
        // like a bad signature.
        return openssl.waitForFinished(30000) && openssl.exitStatus() == QProcess::NormalExit
            && openssl.exitCode() == 0;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        // A failure here stops the whole run before any test, and the message shows what the
        // signer wrote to its standard error.
        QVERIFY2(m_signer.start(m_folder.filePath(u"signer"_s)), m_signer.standardError().constData());
    }

    void signatureVerifiesAgainstTheDevCa_data()
    {
        QTest::addColumn<QString>("host");
        QTest::newRow("by address") << u"127.0.0.1"_s;
        QTest::newRow("by name") << u"localhost"_s;
    }
    void signatureVerifiesAgainstTheDevCa()
    {
        QFETCH(QString, host);
        SigningSettings byHost = settings();
        QUrl endpoint = m_signer.endpoint();
        // Only the host changes; port and path stay. The service's certificate has to match both
        // the address and the name for the two rows to pass.
        endpoint.setHost(host);
        byHost.endpoint = endpoint.toString();

        // The CRLF at the end would expose any conversion of line endings between client, service
        // and check.
        const QByteArray manifest = "{\"icon.png\":\"0000000000000000000000000000000000000000\"}\r\n";
        const QByteArray signature = waitForTask(SigningClient::sign(manifest, byHost));
        QVERIFY(signature.startsWith('\x30')); // a DER SEQUENCE
        QVERIFY(verifies(signature, manifest));
        // One added byte must break the signature. The successful check just before shows that
        // openssl itself works, so this false means a mismatch.
        QVERIFY(!verifies(signature, manifest + ' '));
    }

    /// Neither the system's trust store nor a CA file of another authority vouches for the dev
    /// service: both end in the TLS handshake, the second after trying the CA file alone and then
    /// the CA file with the system's store.
    void untrustedServiceFailsInTls_data()
    {
        QTest::addColumn<bool>("otherCa");
        QTest::newRow("no CA file") << false;
        QTest::newRow("another authority's CA file") << true;
    }
    void untrustedServiceFailsInTls()
    {
        QFETCH(bool, otherCa);
        SigningSettings untrusted = settings();
        untrusted.caFile.clear();
        if (otherCa) {
            untrusted.caFile = m_folder.filePath(u"other-ca.pem"_s);
            QProcess openssl;
            openssl.start(u"openssl"_s,
                          {u"req"_s, u"-x509"_s, u"-newkey"_s, u"ec"_s, u"-pkeyopt"_s, u"ec_paramgen_curve:P-256"_s,
                           u"-nodes"_s, u"-days"_s, u"2"_s, u"-subj"_s, u"/CN=Another authority"_s, u"-keyout"_s,
                           m_folder.filePath(u"other-ca.key"_s), u"-out"_s, untrusted.caFile});
            // The new CA file must be complete before the client reads it, hence the wait.
            QVERIFY(openssl.waitForFinished(30000) && openssl.exitCode() == 0);
        }
        const auto error = failureOf<TransportError>(SigningClient::sign("{}", untrusted));
        QVERIFY(error);
        QCOMPARE(error->code(), QNetworkReply::SslHandshakeFailedError);
        QVERIFY(error->certificateError());
        QCOMPARE(error->cause(), u"certificatul serverului nu este emis de o autoritate de încredere"_s);
    }

    // The CA file stays the right one, so TLS succeeds and the failure is a SigningError from the
    // service, not a TransportError.
    void wrongSecretIsTheServicesRefusal()
    {
        SigningSettings wrong = settings();
        wrong.secret = QString(48, u'0');
        const auto error = failureOf<SigningError>(SigningClient::sign("{}", wrong));
        QVERIFY(error);
        QCOMPARE(error->kind(), SigningError::Kind::serverError);
        QVERIFY(!error->message().isEmpty());
        // The text shown to the user must not reveal the secret that the service expects.
        QVERIFY(!error->message().contains(m_signer.secret()));
    }
};

// Runs on a QCoreApplication: the tasks get an event loop, and no display is needed.
QTEST_GUILESS_MAIN(TestSigningHttps)
#include "tst_signinghttps.moc"
