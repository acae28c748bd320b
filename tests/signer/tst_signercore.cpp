// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "signer/DevState.h"
#include "signer/Secret.h"
#include "signer/SignerError.h"
#include "signer/SignerOptions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

using namespace tessera;

using namespace Qt::StringLiterals;

namespace {

// Checks secret files, command-line options and the development state by calling their functions
// directly. write() and parse() turn test data into what those functions take: a file with given
// permissions and a C-style argument list. The two tests with data rows work alike: the call
// stands in a try block, and the row's accepted flag must agree with whether a SignerError was
// thrown. The secret used here has 48 lower-case hex digits, and the refused contents are made
// from it by one change each.
const std::string goodSecret = "00112233445566778899aabbccddeeff0011223344556677";

std::string write(const QTemporaryDir &folder, const char *name, const std::string &content,
                  QFile::Permissions permissions)
{
    const QString path = folder.filePath(QString::fromLatin1(name));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content.data(), qint64(content.size()));
    file.close();
    // The permissions come last, because a file that is already 0400 could not be opened for
    // writing by an ordinary user.
    file.setPermissions(permissions);
    return path.toStdString();
}

SignerOptions parse(const QStringList &arguments)
{
    // Holds the bytes that argv points to, so it must stay alive and unchanged until parse()
    // returns. It begins with the program name because argv[0] is not an option.
    std::vector<QByteArray> storage{"tessera-signer"};
    for (const QString &argument : arguments)
        storage.push_back(argument.toUtf8());
    std::vector<const char *> argv;
    for (const QByteArray &argument : storage)
        argv.push_back(argument.constData());
    return SignerOptions::parse(int(argv.size()), argv.data());
}

constexpr QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;

} // namespace

/// The service's own pieces that a request cannot reach: secret files, options, dev state.
class TestSignerCore : public QObject
{
    Q_OBJECT

private slots:
    void secretFileMustBePrivateAndWellFormed_data()
    {
        QTest::addColumn<QByteArray>("content");
        // The permissions travel as a plain int and are turned back with fromInt() in the test.
        QTest::addColumn<int>("permissions");
        QTest::addColumn<bool>("accepted");
        const QByteArray good = QByteArray::fromStdString(goodSecret);
        // One line end after the secret is accepted and is not part of what readFile() returns,
        // whereas the spaces in the last row are refused.
        QTest::newRow("0600 with a line end") << good + '\n' << int(ownerOnly) << true;
        QTest::newRow("0400 without a line end") << good << int(QFile::ReadOwner) << true;
        QTest::newRow("group may read") << good << int(ownerOnly | QFile::ReadGroup) << false;
        QTest::newRow("others may read") << good << int(ownerOnly | QFile::ReadOther) << false;
        // Changes only the letters a to f, so the length is still 48 and the case is the only
        // fault.
        QTest::newRow("upper case") << good.toUpper() << int(ownerOnly) << false;
        QTest::newRow("47 characters") << good.left(47) << int(ownerOnly) << false;
        QTest::newRow("spaces around") << " " + good + " " << int(ownerOnly) << false;
    }
    void secretFileMustBePrivateAndWellFormed()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, permissions);
        QFETCH(bool, accepted);
        QTemporaryDir folder;
        const std::string path
            = write(folder, "secret", content.toStdString(), QFile::Permissions::fromInt(permissions));
        try {
            QCOMPARE(Secret::readFile(path), goodSecret);
            // Reached only when nothing was thrown, so a row that should have been refused fails
            // here.
            QVERIFY(accepted);
        } catch (const SignerError &error) {
            QVERIFY2(!accepted, error.what());
            const std::string message = error.what();
            QVERIFY(message.find(path) != std::string::npos);
            // The message may name the file but must not quote the secret, not even its beginning.
            // The first 12 characters are digits only, so this also holds for the upper-case row.
            QVERIFY(message.find(goodSecret.substr(0, 12)) == std::string::npos);
            // The advice on chmod is required only where the permissions are the fault. For a
            // wrong content the message need not mention it.
            if (permissions & (QFile::ReadGroup | QFile::ReadOther))
                QVERIFY(message.find("chmod 600") != std::string::npos);
        }
    }

    void secretCheckMatchesOnlyTheExactSecret()
    {
        const Secret::Check check(goodSecret);
        QVERIFY(check.matches(goodSecret));
        QVERIFY(!check.matches(""));
        // A secret one character short and one a character too long: a comparison that stopped at
        // the shorter length would accept both.
        QVERIFY(!check.matches(goodSecret.substr(0, 47)));
        QVERIFY(!check.matches(goodSecret + "0"));
        std::string flipped = goodSecret;
        // The last character goes from 7 to 8 while the length stays 48, so the difference is
        // found only when the comparison goes right to the end.
        flipped[47] = '8';
        QVERIFY(!check.matches(flipped));
        const std::string generated = Secret::generate();
        QVERIFY(Secret::isWellFormed(generated));
        // Two calls in a row must not give the same secret.
        QVERIFY(generated != Secret::generate());
    }

    // For a refused row the host and port are only fillers: parse() throws before they would be
    // compared.
    void options_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::newRow("dev with defaults")
            << QStringList{u"--dev"_s, u"--state-dir"_s, u"/s"_s} << true << u"127.0.0.1"_s << 8443;
        // Also shows that a value may be joined to its option with "=". Port 0 is accepted and
        // kept as 0.
        QTest::newRow("dev on a free port")
            << QStringList{u"--dev"_s, u"--state-dir=/s"_s, u"--listen"_s, u"127.0.0.1:0"_s} << true << u"127.0.0.1"_s
            << 0;
        // The brackets keep the colons of the address apart from the one before the port:
        // "[::1]:9000" gives the host "::1", without brackets, and port 9000.
        QTest::newRow("dev on ::1") << QStringList{u"--dev"_s, u"--state-dir"_s, u"/s"_s, u"--listen"_s,
                                                   u"[::1]:9000"_s}
                                    << true << u"::1"_s << 9000;
        QTest::newRow("dev on every interface")
            << QStringList{u"--dev"_s, u"--state-dir"_s, u"/s"_s, u"--listen"_s, u"0.0.0.0:8443"_s} << false
            << QString() << 0;
        QTest::newRow("dev without a state folder") << QStringList{u"--dev"_s} << false << QString() << 0;
        QTest::newRow("production without a secret file")
            << QStringList{u"--cert"_s, u"c"_s, u"--key"_s, u"k"_s, u"--tls-cert"_s, u"t"_s, u"--tls-key"_s, u"u"_s}
            << false << QString() << 0;
        QTest::newRow("production complete")
            << QStringList{u"--cert"_s,    u"c"_s, u"--key"_s,         u"k"_s, u"--tls-cert"_s, u"t"_s,
                           u"--tls-key"_s, u"u"_s, u"--secret-file"_s, u"s"_s, u"--listen"_s,   u"10.1.2.3:443"_s}
            << true << u"10.1.2.3"_s << 443;
        QTest::newRow("plain HTTP on loopback, no TLS files")
            << QStringList{u"--plain-http"_s,  u"--cert"_s, u"c"_s,        u"--key"_s,         u"k"_s,
                           u"--secret-file"_s, u"s"_s,      u"--listen"_s, u"127.0.0.1:8441"_s}
            << true << u"127.0.0.1"_s << 8441;
        QTest::newRow("plain HTTP on a private address")
            << QStringList{u"--plain-http"_s,  u"--cert"_s, u"c"_s,        u"--key"_s,        u"k"_s,
                           u"--secret-file"_s, u"s"_s,      u"--listen"_s, u"10.1.2.3:8441"_s}
            << false << QString() << 0;
        QTest::newRow("plain HTTP in development mode")
            << QStringList{u"--dev"_s, u"--state-dir"_s, u"/s"_s, u"--plain-http"_s} << false << QString() << 0;
        // A port has 16 bits and ends at 65535. Cut down to 16 bits, 70000 would silently become
        // 4464, so it has to be refused instead.
        QTest::newRow("port out of range")
            << QStringList{u"--dev"_s, u"--state-dir"_s, u"/s"_s, u"--listen"_s, u"127.0.0.1:70000"_s} << false
            << QString() << 0;
        QTest::newRow("listen without a port")
            << QStringList{u"--dev"_s, u"--state-dir"_s, u"/s"_s, u"--listen"_s, u"127.0.0.1"_s} << false << QString()
            << 0;
        // The beginning of a known option, --secret-file, is not taken as short for it.
        QTest::newRow("unknown option") << QStringList{u"--dev"_s, u"--state-dir"_s, u"/s"_s, u"--secret"_s, u"x"_s}
                                        << false << QString() << 0;
        QTest::newRow("missing value") << QStringList{u"--dev"_s, u"--state-dir"_s} << false << QString() << 0;
    }
    void options()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, accepted);
        QFETCH(QString, host);
        QFETCH(int, port);
        try {
            const SignerOptions options = parse(arguments);
            QVERIFY(accepted);
            QCOMPARE(QString::fromStdString(options.host), host);
            QCOMPARE(options.port, port);
        } catch (const SignerError &error) {
            QVERIFY2(!accepted, error.what());
        }
    }

    void devStateRemakesBrokenCertificatesButKeepsTheSecret()
    {
        QTemporaryDir folder;
        const std::string state = folder.filePath(u"state"_s).toStdString();
        const DevFiles first = prepareDevState(state);
        QFile secretFile(QString::fromStdString(first.secretFile));
        QVERIFY(secretFile.open(QIODevice::ReadOnly));
        const QByteArray secret = secretFile.readAll();
        secretFile.close();
        QFile ca(QString::fromStdString(first.caCertificate));
        QVERIFY(ca.open(QIODevice::ReadOnly));
        const QByteArray firstCa = ca.readAll();
        ca.close();

        // Only the TLS key is removed; the CA certificate and the secret are still there for the
        // second call to find.
        QVERIFY(QFile::remove(QString::fromStdString(first.tlsKey)));
        const DevFiles second = prepareDevState(state);
        QVERIFY(QFile::exists(QString::fromStdString(second.tlsKey)));
        // Opens the path from the first call again, so the second call must have written its CA
        // certificate to the same place.
        QVERIFY(ca.open(QIODevice::ReadOnly));
        // One missing key is enough for a new CA as well. Whoever has loaded the old CA file has
        // to read it again.
        QVERIFY(ca.readAll() != firstCa);
        QVERIFY(secretFile.open(QIODevice::ReadOnly));
        // The secret outlives the renewal, so a client that already has it can go on using it.
        QCOMPARE(secretFile.readAll(), secret);
    }

    void devStateRefusesAFolderOthersCanEnter()
    {
        QTemporaryDir folder;
        const QString state = folder.filePath(u"state"_s);
        QVERIFY(QDir().mkdir(state));
        // Gives the folder mode 0750. Read and enter rights for the group are enough for a
        // refusal, although others have no rights at all.
        QVERIFY(QFile::setPermissions(
            state, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup));
        QVERIFY_THROWS_EXCEPTION(SignerError, (void)prepareDevState(state.toStdString()));
        // No file is to be seen in the folder afterwards: the permissions are checked before any
        // key or secret is written, and the folder is not quietly tightened and used.
        QVERIFY(QDir(state).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSignerCore)
#include "tst_signercore.moc"
