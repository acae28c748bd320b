// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "archive/ZipWriter.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <zip.h>
#include <zlib.h>

#include <memory>
#include <stdexcept>
#include <vector>

using namespace tessera;

namespace {

// Checks the archives that zipArchive builds from several sides: field by field against the ZIP
// record layout, through libzip, and through the unzip and python3 programs. The main tests share
// sampleFiles and this fixed moment, so names, contents and timestamps are known in advance. Its
// odd second is deliberate in effect: DOS time counts in steps of two seconds, so 13:45:59 is read
// back as 13:45:58. Helpers report failure as marker text or an exit code of -1, which the tests
// then compare. Without unzip or python3 installed, the tools test fails rather than being
// skipped.
const QDateTime buildMoment(QDate(2024, 3, 15), QTime(13, 45, 59), QTimeZone::utc());

// The same seed gives the same bytes on every run, so a failure can be repeated. Random bytes
// hardly compress, which covers data that deflate cannot shrink.
QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QRandomGenerator generator(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

// Nine files like a pass: text, incompressible and repetitive data, identical copies, an empty file
// and a non-ASCII name.
std::vector<ZipEntry> sampleFiles()
{
    const QByteArray icon = randomBytes(3000, 1);
    const QByteArray strip = randomBytes(200'000, 2);
    return std::vector<ZipEntry>{
        {QStringLiteral("pass.json"), QByteArray("{\n    \"formatVersion\": 1\n}\n").repeated(50)},
        {QStringLiteral("icon.png"), icon},
        {QStringLiteral("icon@2x.png"), icon},
        {QStringLiteral("strip.png"), strip},
        {QStringLiteral("strip@2x.png"), strip},
        // equal to the icon, but a copy of its own rather than the same shared bytes
        {QStringLiteral("icon@3x.png"), QByteArray(icon.constData(), icon.size())},
        {QStringLiteral("repetitive.txt"), QByteArray("abcdefgh").repeated(40'000)},
        {QStringLiteral("siglă-ș.png"), QByteArray("ăîâșț")},
        {QStringLiteral("manifest.json"), QByteArray("{\"pass.json\":\"0\"}")},
        {QStringLiteral("signature"), QByteArray()}};
}

// Reads a little-endian value: bytes 14 00 give 20. The uchar casts matter where char is signed,
// since a byte of 0x80 or more would otherwise extend its sign over the upper bits. Both bytes
// must lie inside the array.
quint16 read16(const QByteArray &bytes, qsizetype at)
{
    return quint16(uchar(bytes[at]) | (uchar(bytes[at + 1]) << 8));
}

// The low half comes first: 50 4B 03 04 gives 0x4B50 and 0x0403, joined as 0x04034B50. The second
// half is widened before the shift so that it is not shifted as a signed int.
quint32 read32(const QByteArray &bytes, qsizetype at)
{
    return quint32(read16(bytes, at)) | (quint32(read16(bytes, at + 2)) << 16);
}

QByteArray inflateRaw(const QByteArray &compressed, qsizetype expectedSize)
{
    z_stream stream{};
    // Negative window bits select raw deflate, without the zlib header and checksum, which is how
    // ZIP stores its data.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return {};
    // The spare byte gives even an empty file an output buffer, and lets a stream that is one byte
    // too long show up as a wrong size. A longer one runs out of room and yields the marker below.
    QByteArray out(expectedSize + 1, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.constData()));
    stream.avail_in = uInt(compressed.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = inflate(&stream, Z_FINISH);
    const bool consumedAll = stream.avail_in == 0;
    out.resize(qsizetype(stream.total_out));
    inflateEnd(&stream);
    // Leftover input also counts as bad, which catches a compressed size that is too large. The
    // marker is not empty because an empty result is correct for the empty "signature" file.
    return result == Z_STREAM_END && consumedAll ? out : QByteArray("<bad deflate stream>");
}

struct ArchiveCloser
{
    // zip_discard closes the archive without writing anything back. unique_ptr does not call the
    // deleter for a null archive.
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

// Opens `bytes` with libzip's consistency checks (local and central headers must agree).
Archive openWithLibzip(const QByteArray &bytes)
{
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer; it reads straight from it, so `bytes` must
    // outlive the returned Archive.
    zip_source_t *source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    if (!source)
        return nullptr;
    zip_t *archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive) {
        qWarning("libzip: %s", zip_error_strerror(&error));
        // libzip takes over the source only when opening succeeds, so after a failure it is still
        // ours to free.
        zip_source_free(source);
    }
    zip_error_fini(&error);
    return Archive(archive);
}

QByteArray readEntry(zip_t *archive, zip_uint64_t index, zip_uint64_t size)
{
    zip_file_t *file = zip_fopen_index(archive, index, 0);
    if (!file)
        return QByteArray("<cannot open entry>");
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    const zip_int64_t read = zip_fread(file, bytes.data(), size);
    zip_fclose(file);
    // An entry of size 0 reads 0 bytes and gives an empty array, which the markers keep distinct
    // from a failure.
    return read == zip_int64_t(size) ? bytes : QByteArray("<short read>");
}

struct ProcessResult
{
    // Stays -1 for a program that did not start, ran past the time limit or crashed, so comparing
    // with 0 is enough to detect success.
    int exitCode = -1;
    QString output; // standard output
    QString errors; // standard error
};

ProcessResult run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60'000))
        return {-1, {}, process.errorString()};
    // After a crash the exit code means nothing, so the exit status is asked first.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

class TestZipWriter : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_folder;

    // Uses qFatal because QVERIFY returns without a value and so cannot be used in a function that
    // returns a string. The local QFile is closed on return, so other programs see the complete
    // file.
    QString writeArchive(const QByteArray &bytes, const QString &name)
    {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_folder.isValid()); }

    void dosTimeAndDate_data()
    {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<int>("time");
        QTest::addColumn<int>("date");
        // Time packs hours from bit 11, minutes from bit 5 and halved seconds; date packs years
        // since 1980 from bit 9, months from bit 5 and days. Here 59 / 2 gives 29, and 2024 - 1980
        // gives 44.
        QTest::newRow("odd-second-halves-down") << buildMoment << (13 << 11 | 45 << 5 | 29) << (44 << 9 | 3 << 5 | 15);
        QTest::newRow("fraction-dropped") << QDateTime(QDate(2030, 12, 31), QTime(23, 59, 58, 999), QTimeZone::utc())
                                          << (23 << 11 | 59 << 5 | 29) << (50 << 9 | 12 << 5 | 31);
        // 01:30 on 1 January 2024 at two hours ahead is 23:30 UTC on 31 December 2023, so the day,
        // month and year all change and the year field is 43.
        QTest::newRow("offset-taken-to-utc") << QDateTime(QDate(2024, 1, 1), QTime(1, 30, 0), QTimeZone(2 * 3600))
                                             << (23 << 11 | 30 << 5) << (43 << 9 | 12 << 5 | 31);
        // Only the year is raised to 1980; month, day and time are kept.
        QTest::newRow("year-before-1980") << QDateTime(QDate(1975, 6, 7), QTime(8, 9, 10), QTimeZone::utc())
                                          << (8 << 11 | 9 << 5 | 5) << (0 << 9 | 6 << 5 | 7);
        // The year is held at 2099, stored as 119, with the other fields unchanged.
        QTest::newRow("year-after-2099") << QDateTime(QDate(2150, 2, 3), QTime(4, 5, 6), QTimeZone::utc())
                                         << (4 << 11 | 5 << 5 | 3) << (119 << 9 | 2 << 5 | 3);
        // Months and days count from 1, so an invalid moment becomes midnight on 1 January 1980
        // rather than an all-zero date.
        QTest::newRow("invalid") << QDateTime() << 0 << (1 << 5 | 1);
    }

    void dosTimeAndDate()
    {
        QFETCH(QDateTime, moment);
        const DosDateTime stamp = dosDateTime(moment);
        // QTEST fetches the column as the type of its first argument, so the 16-bit fields are
        // cast to match the int columns.
        QTEST(int(stamp.time), "time");
        QTEST(int(stamp.date), "date");
    }

    // Walks the whole archive with one position, `at`, moved on by the length of each record. A
    // stray or missing byte therefore makes the next signature check fail. The first loop
    // remembers where each local header starts, for comparison with the central directory in the
    // second.
    void headerFieldsAreExact()
    {
        const std::vector<ZipEntry> files = sampleFiles();
        const QByteArray archive = zipArchive(files, buildMoment);
        const DosDateTime stamp = dosDateTime(buildMoment);

        QList<quint32> localOffsets;
        QList<QByteArray> compressedSizes;
        qsizetype at = 0;
        for (const auto &[name, content] : files) {
            const QByteArray utf8Name = name.toUtf8();
            const quint32 crc
                = quint32(crc32(0, reinterpret_cast<const Bytef *>(content.constData()), uInt(content.size())));
            localOffsets.append(quint32(at));
            QCOMPARE(read32(archive, at), 0x04034b50u);
            // Version 2.0 is what a reader needs for deflate.
            QCOMPARE(read16(archive, at + 4), quint16(20));
            // Only bit 11 is set, marking the name as UTF-8. Bit 3 is clear, so the CRC and sizes
            // stand in this header and no data descriptor follows the data.
            QCOMPARE(read16(archive, at + 6), quint16(0x0800));
            // Method 8, deflate, is expected for every file, even the empty one.
            QCOMPARE(read16(archive, at + 8), quint16(8));
            QCOMPARE(read16(archive, at + 10), stamp.time);
            QCOMPARE(read16(archive, at + 12), stamp.date);
            QCOMPARE(read32(archive, at + 14), crc);
            const quint32 compressedSize = read32(archive, at + 18);
            QCOMPARE(read32(archive, at + 22), quint32(content.size()));
            QCOMPARE(read16(archive, at + 26), quint16(utf8Name.size()));
            QCOMPARE(read16(archive, at + 28), quint16(0));
            QCOMPARE(archive.mid(at + 30, utf8Name.size()), utf8Name);
            const QByteArray data = archive.mid(at + 30 + utf8Name.size(), compressedSize);
            QCOMPARE(inflateRaw(data, content.size()), content);
            compressedSizes.append(archive.mid(at + 18, 4));
            // A local header has 30 fixed bytes, then the name and the compressed data; there is
            // no extra field to step over.
            at += 30 + utf8Name.size() + compressedSize;
        }

        const qsizetype centralStart = at;
        int index = 0;
        for (const auto &[name, content] : files) {
            const QByteArray utf8Name = name.toUtf8();
            const quint32 local = localOffsets[index];
            QCOMPARE(read32(archive, at), 0x02014b50u);
            // The low byte 0x15 is version 2.1 and the high byte 3 means Unix, which is what gives
            // the file mode further down its meaning.
            QCOMPARE(read16(archive, at + 4), quint16(0x0315));
            // Version needed through file name length repeat the local header's bytes 4...29.
            QCOMPARE(archive.mid(at + 6, 24), archive.mid(local + 4, 24));
            QCOMPARE(archive.mid(at + 20, 4), compressedSizes[index]);
            QCOMPARE(read16(archive, at + 30), quint16(0)); // extra field length
            QCOMPARE(read16(archive, at + 32), quint16(0)); // comment length
            QCOMPARE(read16(archive, at + 34), quint16(0)); // disk number start
            QCOMPARE(read16(archive, at + 36), quint16(0)); // internal attributes
            // The upper 16 bits hold the Unix mode: 0x81A4 is 0100644 in octal.
            QCOMPARE(read32(archive, at + 38), 0x81A40000u); // regular file, 0644
            QCOMPARE(read32(archive, at + 42), local);
            QCOMPARE(archive.mid(at + 46, utf8Name.size()), utf8Name);
            at += 46 + utf8Name.size();
            ++index;
        }

        QCOMPARE(read32(archive, at), 0x06054b50u);
        QCOMPARE(read16(archive, at + 4), quint16(0));
        QCOMPARE(read16(archive, at + 6), quint16(0));
        QCOMPARE(read16(archive, at + 8), quint16(files.size()));
        QCOMPARE(read16(archive, at + 10), quint16(files.size()));
        // `at` still points to the start of the end record, so the difference is the size of the
        // central directory alone.
        QCOMPARE(read32(archive, at + 12), quint32(at - centralStart));
        QCOMPARE(read32(archive, at + 16), quint32(centralStart));
        QCOMPARE(read16(archive, at + 20), quint16(0));
        // The end record is 22 bytes without a comment, and nothing may follow it.
        QCOMPARE(archive.size(), at + 22);
    }

    void libzipReadsItBack_data()
    {
        QTest::addColumn<int>("level");
        // Level 0 still writes deflate streams, made of uncompressed blocks, so the method check
        // below holds for this row too.
        QTest::newRow("stored-blocks") << 0;
        QTest::newRow("fastest") << 1;
        QTest::newRow("default") << defaultZipCompressionLevel;
        QTest::newRow("best") << 9;
    }

    void libzipReadsItBack()
    {
        QFETCH(int, level);
        const std::vector<ZipEntry> files = sampleFiles();
        const QByteArray bytes = zipArchive(files, buildMoment, level);
        const Archive archive = openWithLibzip(bytes);
        QVERIFY(archive);
        QCOMPARE(zip_get_num_entries(archive.get(), 0), zip_int64_t(files.size()));
        zip_uint64_t index = 0;
        for (const auto &[name, content] : files) {
            zip_stat_t stat;
            zip_stat_init(&stat);
            // The raw flag returns the name's bytes as stored, without libzip converting their
            // encoding.
            QCOMPARE(zip_stat_index(archive.get(), index, ZIP_FL_ENC_RAW, &stat), 0);
            QCOMPARE(QByteArray(stat.name), name.toUtf8());
            QCOMPARE(stat.comp_method, zip_uint16_t(ZIP_CM_DEFLATE));
            QCOMPARE(stat.size, zip_uint64_t(content.size()));
            // The stored second is 59 / 2 = 29, read back as 58, one second before buildMoment.
            QCOMPARE(QDateTime::fromSecsSinceEpoch(stat.mtime).toUTC(), buildMoment.addSecs(-1));
            zip_uint8_t system = 0;
            zip_uint32_t attributes = 0;
            QCOMPARE(zip_file_get_external_attributes(archive.get(), index, 0, &system, &attributes), 0);
            QCOMPARE(system, zip_uint8_t(ZIP_OPSYS_UNIX));
            QCOMPARE(attributes >> 16, 0100644u);
            QCOMPARE(readEntry(archive.get(), index, stat.size), content);
            ++index;
        }
    }

    void standardToolsAcceptIt()
    {
        const std::vector<ZipEntry> files = sampleFiles();
        const QString path = writeArchive(zipArchive(files, buildMoment), QStringLiteral("sample.pkpass"));

        // `unzip -t` extracts each entry in memory and checks its CRC.
        const ProcessResult test = run(QStringLiteral("unzip"), {QStringLiteral("-t"), path});
        QVERIFY2(test.exitCode == 0, qPrintable(test.output + test.errors));
        QVERIFY2(test.output.contains(QStringLiteral("No errors detected")), qPrintable(test.output + test.errors));

        // zipinfo's listing: permissions, made-by version and host, deflate, for every entry.
        const ProcessResult info = run(QStringLiteral("unzip"), {QStringLiteral("-Z"), path});
        QVERIFY2(info.exitCode == 0, qPrintable(info.output + info.errors));
        QCOMPARE(info.output.count(QStringLiteral("-rw-r--r--  2.1 unx")), qsizetype(files.size()));
        // The N stands for normal deflate and is read from flag bits 1 and 2, which are clear
        // here.
        QCOMPARE(info.output.count(QStringLiteral(" defN ")), qsizetype(files.size()));

        const QString script = QStringLiteral(R"(
import hashlib, json, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as archive:
    entries = [{"name": i.filename, "method": i.compress_type, "system": i.create_system,
                "made": i.create_version, "needed": i.extract_version, "flags": i.flag_bits,
                "mode": i.external_attr >> 16, "date": list(i.date_time), "size": i.file_size,
                "extra": len(i.extra), "comment": len(i.comment),
                "sha1": hashlib.sha1(archive.read(i)).hexdigest()} for i in archive.infolist()]
    print(json.dumps({"bad": archive.testzip(), "comment": len(archive.comment), "entries": entries}))
)");
        const ProcessResult python = run(QStringLiteral("python3"), {QStringLiteral("-c"), script, path});
        QVERIFY2(python.exitCode == 0, qPrintable(python.output + python.errors));
        const QJsonObject report = QJsonDocument::fromJson(python.output.toUtf8()).object();
        // testzip gives None when every entry passes, which arrives as JSON null. Output that
        // cannot be parsed leaves the key undefined, which is not null, so it fails as well.
        QVERIFY2(report.value(u"bad").isNull(), qPrintable(python.output + python.errors));
        QCOMPARE(report.value(u"comment").toInt(), 0);
        const QJsonArray entries = report.value(u"entries").toArray();
        QCOMPARE(entries.size(), qsizetype(files.size()));
        int index = 0;
        for (const auto &[name, content] : files) {
            const QJsonObject entry = entries[index++].toObject();
            QCOMPARE(entry.value(u"name").toString(), name);
            QCOMPARE(entry.value(u"method").toInt(), 8);
            QCOMPARE(entry.value(u"system").toInt(), 3);
            QCOMPARE(entry.value(u"made").toInt(), 21);
            QCOMPARE(entry.value(u"needed").toInt(), 20);
            QCOMPARE(entry.value(u"flags").toInt(), 0x0800);
            QCOMPARE(entry.value(u"mode").toInt(), 0100644);
            QCOMPARE(entry.value(u"date").toArray(), (QJsonArray{2024, 3, 15, 13, 45, 58}));
            QCOMPARE(entry.value(u"size").toInteger(), content.size());
            QCOMPARE(entry.value(u"extra").toInt(), 0);
            QCOMPARE(entry.value(u"comment").toInt(), 0);
            // The contents are binary, so the script sends a digest through JSON instead of the
            // bytes.
            QCOMPARE(entry.value(u"sha1").toString(),
                     QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha1).toHex()));
        }
    }

    void emptySetIsTheEndRecordAlone()
    {
        const QByteArray bytes = zipArchive({}, buildMoment);
        // The 4-byte signature and 18 zero bytes make the 22 bytes of an end record with no
        // entries, no directory and no comment.
        QCOMPARE(bytes, QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
        const Archive archive = openWithLibzip(bytes);
        QVERIFY(archive);
        QCOMPARE(zip_get_num_entries(archive.get(), 0), zip_int64_t(0));
    }

    void currentTimeIsTheDefault()
    {
        const QDateTime before = QDateTime::currentDateTimeUtc();
        const QByteArray bytes = zipArchive(std::vector<ZipEntry>{{QStringLiteral("a"), QByteArray("b")}});
        const QDateTime after = QDateTime::currentDateTimeUtc();
        // Offsets 10 and 12 are the time and date in the first local header.
        const quint16 time = read16(bytes, 10);
        const quint16 date = read16(bytes, 12);
        const DosDateTime written{time, date};
        // The clock may pass into the next two-second step during the call, so the stamp may match
        // the moment before it or the one after.
        QVERIFY(dosDateTime(before) == written || dosDateTime(after) == written);
    }

    void namesThatDoNotFitAreRefused()
    {
        // The name length is a 16-bit field, so 65536 would wrap round to 0. Each 'a' is one byte
        // in UTF-8, which makes 65535 of them the longest name that fits.
        const std::vector<ZipEntry> files{{QString(65536, u'a'), QByteArray("x")}};
        QVERIFY_THROWS_EXCEPTION(std::length_error, (void)zipArchive(files, buildMoment));
        const std::vector<ZipEntry> longest{{QString(65535, u'a'), QByteArray("x")}};
        QVERIFY(openWithLibzip(zipArchive(longest, buildMoment)));
    }
};

// No window is needed, so the test runs with a QCoreApplication and without a display.
QTEST_GUILESS_MAIN(TestZipWriter)
#include "tst_zipwriter.moc"
