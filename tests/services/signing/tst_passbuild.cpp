// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/signing/PassBuild.h"
#include "services/signing/SigningConfigError.h"
#include "services/signing/SigningError.h"
#include "services/signing/TransportError.h"
#include "services/tasks/WaitForTask.h"
#include "tests/fixtures/DevSignerProcess.h"
#include "tests/fixtures/SigningPeer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace tessera;

using namespace Qt::StringLiterals;

namespace {

const PassSettings passSettings{u"pass.ro.exemplu.carduri"_s, u"AB12CD34EF"_s};

const QStringList contentNames{u"pass.json"_s, u"icon.png"_s,     u"icon@2x.png"_s, u"icon@3x.png"_s,
                               u"strip.png"_s, u"strip@2x.png"_s, u"strip@3x.png"_s};

CardStyle sampleCard()
{
    CardStyle card;
    card.title = u"Librăria Cărturești"_s;
    card.organizationName = u"Cărturești"_s;
    card.barcodeValue = u"4006381333931"_s;
    card.barcodeFormat = BarcodeFormat::qr;
    return card;
}

/// Runs a command and returns its standard output, or a null array when it fails.
QByteArray run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning().noquote() << program << arguments.join(u' ') << process.readAllStandardError();
        return {};
    }
    const QByteArray output = process.readAllStandardOutput();
    return output.isNull() ? QByteArray("") : output;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// Every file below `folder`, as paths relative to it.
QStringList filesBelow(const QString &folder)
{
    QStringList found;
    QDir dir(folder);
    for (const QFileInfo &entry : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        found << entry.fileName();
        if (entry.isDir())
            for (const QString &inner : filesBelow(entry.filePath()))
                found << entry.fileName() + u'/' + inner;
    }
    return found;
}

} // namespace

/// The whole build: content, manifest, one signing request, archive, read back with unzip and
/// checked with openssl.
class TestPassBuild : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    DevSignerProcess m_signer;
    QString m_scratch; ///< TMPDIR, data folder and working folder of the build: must stay empty
    int m_unpacked = 0;

    [[nodiscard]] SigningSettings devSettings() const
    {
        return SigningSettings{m_signer.endpoint().toString(), m_signer.secret(), m_signer.caFile()};
    }

    /// Unpacks `archive` with unzip into a fresh folder and returns that folder.
    QString unpack(const QByteArray &archive)
    {
        const QString folder = m_root.filePath(u"unpacked-%1"_s.arg(++m_unpacked));
        QDir().mkpath(folder);
        const QString path = folder + u".pkpass"_s;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(archive) != archive.size())
            return {};
        file.close();
        if (run(u"unzip"_s, {u"-q"_s, u"-o"_s, path, u"-d"_s, folder}).isNull())
            return {};
        return folder;
    }

    [[nodiscard]] QStringList archiveNames(const QString &folder) const
    {
        QStringList names
            = QString::fromUtf8(run(u"unzip"_s, {u"-Z1"_s, folder + u".pkpass"_s})).split(u'\n', Qt::SkipEmptyParts);
        return names;
    }

    [[nodiscard]] bool signatureVerifies(const QString &folder) const
    {
        return !run(u"openssl"_s,
                    {u"cms"_s, u"-verify"_s, u"-binary"_s, u"-inform"_s, u"DER"_s, u"-in"_s, folder + u"/signature"_s,
                     u"-content"_s, folder + u"/manifest.json"_s, u"-CAfile"_s, m_signer.caFile(), u"-purpose"_s,
                     u"any"_s, u"-out"_s, u"/dev/null"_s})
                    .isNull();
    }

    void checkNothingWasWritten() { QCOMPARE(filesBelow(m_scratch), QStringList()); }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_root.isValid());
        QVERIFY2(m_signer.start(m_root.filePath(u"signer"_s)), m_signer.standardError().constData());
        // Everything the build could write to goes into one folder that must stay empty.
        m_scratch = m_root.filePath(u"scratch"_s);
        QVERIFY(QDir().mkpath(m_scratch));
        qputenv("TMPDIR", QFile::encodeName(m_scratch));
        qputenv("TESSERA_DATA_DIR", QFile::encodeName(m_scratch));
        QVERIFY(QDir::setCurrent(m_scratch));
    }

    void signedArchiveHoldsTheNineFiles()
    {
        const QByteArray archive = waitForTask(PassBuilder::buildWith(sampleCard(), passSettings, devSettings()));
        checkNothingWasWritten();
        const QString folder = unpack(archive);
        QVERIFY(!folder.isEmpty());

        QStringList expected = contentNames;
        expected << u"manifest.json"_s << u"signature"_s;
        QStringList names = archiveNames(folder);
        names.sort();
        expected.sort();
        QCOMPARE(names, expected);

        // The manifest lists exactly the seven content files with their SHA-1 digests.
        const QJsonObject manifest = QJsonDocument::fromJson(readFile(folder + u"/manifest.json"_s)).object();
        QStringList listed = manifest.keys();
        QStringList content = contentNames;
        listed.sort();
        content.sort();
        QCOMPARE(listed, content);
        for (const QString &name : contentNames) {
            const QByteArray digest
                = QCryptographicHash::hash(readFile(folder + u'/' + name), QCryptographicHash::Sha1).toHex();
            QCOMPARE(manifest.value(name).toString().toLatin1(), digest);
        }

        QVERIFY(signatureVerifies(folder));
        QVERIFY(!readFile(folder + u"/icon.png"_s).isEmpty());
        QCOMPARE(readFile(folder + u"/icon@2x.png"_s), readFile(folder + u"/icon.png"_s));
        QCOMPARE(readFile(folder + u"/icon@3x.png"_s), readFile(folder + u"/icon.png"_s));
        QCOMPARE(readFile(folder + u"/strip@2x.png"_s), readFile(folder + u"/strip.png"_s));
        QCOMPARE(readFile(folder + u"/strip@3x.png"_s), readFile(folder + u"/strip.png"_s));
    }

    void storedManifestIsTheSignedOneAndAnEmptyAnswerIsStored()
    {
        SigningPeer peer;
        peer.answer(200, QByteArray());
        const SigningSettings settings{peer.endpoint(), m_signer.secret(), QString()};
        const QByteArray archive = waitForTask(PassBuilder::buildWith(sampleCard(), passSettings, settings));
        QCOMPARE(peer.received().size(), 1);

        const QString folder = unpack(archive);
        QVERIFY(!folder.isEmpty());
        QCOMPARE(readFile(folder + u"/manifest.json"_s), peer.received().constFirst().body);
        QVERIFY(QFile::exists(folder + u"/signature"_s));
        QCOMPARE(QFileInfo(folder + u"/signature"_s).size(), 0);
    }

    void failedSigningEndsTheBuildAndWritesNothing_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("secret refused by the service") << u"secret"_s;
        QTest::newRow("service down") << u"down"_s;
        QTest::newRow("service error") << u"500"_s;
        QTest::newRow("endpoint not https") << u"config"_s;
    }
    void failedSigningEndsTheBuildAndWritesNothing()
    {
        QFETCH(QString, failure);
        SigningPeer peer;
        peer.answer(500, "cheia de semnare lipsește", "text/plain");
        SigningSettings settings = devSettings();
        if (failure == u"secret") {
            settings.secret = QString(48, u'f');
        } else if (failure == u"down") {
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
            settings.endpoint = u"https://127.0.0.1:%1/tessera/sign.php"_s.arg(closed.serverPort());
        } else if (failure == u"500") {
            settings.endpoint = peer.endpoint();
        } else {
            settings.endpoint = u"http://192.0.2.7/tessera/sign.php"_s;
        }

        try {
            const QByteArray archive = waitForTask(PassBuilder::buildWith(sampleCard(), passSettings, settings));
            QFAIL("the build succeeded");
        } catch (const SigningError &error) {
            QVERIFY(failure == u"secret" || failure == u"500");
            QCOMPARE(error.kind(), SigningError::Kind::serverError);
            if (failure == u"500")
                QCOMPARE(error.message(), u"cheia de semnare lipsește"_s);
        } catch (const TransportError &error) {
            QCOMPARE(failure, u"down"_s);
            QCOMPARE(error.code(), QNetworkReply::ConnectionRefusedError);
        } catch (const SigningConfigError &) {
            QCOMPARE(failure, u"config"_s);
        }
        checkNothingWasWritten();
    }

    // A session reads the settings on first use, reads them again after a failed check and keeps
    // them once they pass.
    void aSessionKeepsTheSettingsOnceTheyPass()
    {
        qputenv("TESSERA_SIGNING_ENDPOINT", m_signer.endpoint().toEncoded());
        qputenv("TESSERA_SIGNING_SECRET", "not-a-secret");
        qputenv("TESSERA_SIGNING_CA", QFile::encodeName(m_signer.caFile()));
        qputenv("TESSERA_PASS_TYPE_ID", "pass.ro.exemplu.carduri");
        qputenv("TESSERA_TEAM_ID", "AB12CD34EF");
        SigningSession session;
        bool refused = false;
        try {
            (void)waitForTask(PassBuilder::build(sampleCard(), session));
        } catch (const SigningConfigError &) {
            refused = true;
        }
        QVERIFY(refused);

        qputenv("TESSERA_SIGNING_SECRET", m_signer.secret().toLatin1());
        const QByteArray archive = waitForTask(PassBuilder::build(sampleCard(), session));
        qputenv("TESSERA_SIGNING_SECRET", "not-a-secret");
        QVERIFY(!waitForTask(PassBuilder::build(sampleCard(), session)).isEmpty());
        qunsetenv("TESSERA_SIGNING_SECRET");
        const QString folder = unpack(archive);
        QVERIFY(!folder.isEmpty());
        QVERIFY(signatureVerifies(folder));
        const QJsonObject pass = QJsonDocument::fromJson(readFile(folder + u"/pass.json"_s)).object();
        QCOMPARE(pass.value(u"teamIdentifier"_s).toString(), u"AB12CD34EF"_s);
        checkNothingWasWritten();
    }
};

QTEST_MAIN(TestPassBuild)
#include "tst_passbuild.moc"
