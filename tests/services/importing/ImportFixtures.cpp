// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/services/importing/ImportFixtures.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

using namespace Qt::StringLiterals;

namespace tessera {

namespace ImportFixtures {
namespace {

const QString zip4jJar = u"/usr/share/java/zip4j.jar"_s;
const QString catimaZipSource = QStringLiteral(TESSERA_IMPORT_FIXTURES_DIR "/CatimaZip.java");

quint16 read16(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

quint32 read32(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

QString hex(const QString &text)
{
    return QString::fromLatin1(text.toUtf8().toHex());
}

/// Runs `program` to its end; stops the test program when it fails.
void run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        qFatal("%s failed: %s", qPrintable(program), process.readAll().constData());
}

} // namespace

QByteArray encryptedZip(const QList<ArchiveEntry> &entries, const QString &password)
{
    return PassFixtures::zipArchive(entries, password);
}

QByteArray png(QRgb colour, int size)
{
    return PassFixtures::smallPng(colour, size, size);
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray catimaCsvOf(int cards)
{
    static const char *const types[] = {"QR_CODE", "EAN_13", "CODE_128", ""};
    QByteArray text = "2\r\n\r\n_id\r\nMagazine\r\nFarmacii\r\n\r\n"
                      "_id,store,note,validfrom,expiry,balance,balancetype,cardid,barcodeid,barcodetype,"
                      "barcodeencoding,headercolor,starstatus,lastused,archive\r\n";
    for (int n = 1; n <= cards; ++n) {
        const QByteArray id = QByteArray::number(n);
        text += id + ",Magazinul " + id + ",,,,0,," + QByteArray::number(4001234560000LL + n) + ",,"
            + types[(n - 1) % 4] + ",ISO-8859-1," + QByteArray::number(-16776961 + n) + ",0,1766674633,0\r\n";
    }
    text += "\r\ncardId,groupId\r\n";
    for (int n = 1; n <= cards; n += 2)
        text += QByteArray::number(n) + (n % 4 == 1 ? ",Magazine\r\n" : ",Farmacii\r\n");
    return text;
}

QString peerMissing(Peer peer)
{
    if (peer == Peer::sevenZip) {
        return QStandardPaths::findExecutable(u"7z"_s).isEmpty()
            ? u"7-Zip is not installed (Debian package p7zip-full, scripts/install-deps.sh)"_s
            : QString();
    }
    if (QStandardPaths::findExecutable(u"javac"_s).isEmpty())
        return u"no JDK to run zip4j with (Debian package openjdk-17-jdk-headless, scripts/install-deps.sh)"_s;
    if (!QFile::exists(zip4jJar))
        return u"zip4j is not installed (Debian package libzip4j-java, scripts/install-deps.sh)"_s;
    return {};
}

QByteArray peerArchive(Peer peer, const QList<ArchiveEntry> &entries, const QString &password,
                       const QStringList &options)
{
    QTemporaryDir dir;
    QStringList names;
    for (const auto &[name, bytes] : entries) {
        if (!writeFile(dir.filePath(name), bytes))
            qFatal("cannot write %s", qPrintable(name));
        names.append(dir.filePath(name));
    }
    const QString out = dir.filePath(u"out.zip"_s);
    if (peer == Peer::sevenZip) {
        QStringList arguments{u"a"_s, u"-tzip"_s, u"-bso0"_s, u"-bsp0"_s};
        if (!password.isEmpty())
            arguments.append(u"-p"_s + password);
        run(u"7z"_s, arguments + options + QStringList{out} + names);
    } else {
        run(u"java"_s, QStringList{u"-cp"_s, zip4jJar, catimaZipSource, u"write"_s, out, hex(password)} + names);
    }
    return fileBytes(out);
}

std::optional<QList<ArchiveEntry>> readAsCatima(const QByteArray &archive, const QString &password)
{
    QTemporaryDir dir;
    const QString in = dir.filePath(u"in.zip"_s);
    if (!writeFile(in, archive) || !QDir(dir.path()).mkdir(u"out"_s))
        qFatal("cannot write the archive for zip4j");
    QProcess java;
    java.start(u"java"_s, {u"-cp"_s, zip4jJar, catimaZipSource, u"read"_s, in, hex(password), dir.filePath(u"out"_s)});
    if (!java.waitForFinished(120000))
        qFatal("zip4j did not finish");
    if (java.exitStatus() != QProcess::NormalExit || java.exitCode() != 0)
        return std::nullopt;
    QList<ArchiveEntry> entries;
    for (const QByteArray &name : java.readAllStandardOutput().split('\n')) {
        if (!name.isEmpty())
            entries.append({QString::fromUtf8(name), fileBytes(dir.filePath(u"out/"_s + QString::fromUtf8(name)))});
    }
    return entries;
}

EntryFacts entryFacts(const QByteArray &archive, const QString &name)
{
    EntryFacts facts;
    const qsizetype end = archive.lastIndexOf("PK\x05\x06");
    if (end < 0 || end + 22 > archive.size())
        return facts;
    const QByteArray wanted = name.toUtf8();
    qsizetype at = read32(archive, end + 16);
    for (int count = read16(archive, end + 10); count > 0 && at + 46 <= archive.size(); --count) {
        const int nameLength = read16(archive, at + 28);
        const int extraLength = read16(archive, at + 30);
        const int commentLength = read16(archive, at + 32);
        if (archive.mid(at + 46, nameLength) == wanted) {
            facts.method = read16(archive, at + 10);
            facts.crc = read32(archive, at + 16);
            facts.storedSize = read32(archive, at + 20);
            // The extra fields: 0x9901 is WinZip AES (version, "AE", strength, real method).
            for (qsizetype extra = at + 46 + nameLength; extra + 4 <= at + 46 + nameLength + extraLength;) {
                const int id = read16(archive, extra);
                const int size = read16(archive, extra + 2);
                if (id == 0x9901 && size >= 7) {
                    facts.aesVersion = read16(archive, extra + 4);
                    facts.method = read16(archive, extra + 9);
                }
                extra += 4 + size;
            }
            const qsizetype local = read32(archive, at + 42);
            facts.dataOffset = local + 30 + read16(archive, local + 26) + read16(archive, local + 28);
            return facts;
        }
        at += 46 + nameLength + extraLength + commentLength;
    }
    return facts;
}

} // namespace ImportFixtures

} // namespace tessera
