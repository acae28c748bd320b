// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "archive/ZipWriter.h"

#include <QTimeZone>

#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>

namespace tessera {

namespace {

// Builds a ZIP archive in memory by appending to one growing byte array. Each add() writes a local
// header, the name and the deflated data, and keeps the header's values in a list. finish() walks
// that list to write the central directory and the end record, so it has to come after the last
// add(). One time stamp and one deflate stream serve all entries, and content seen before is
// copied from the archive instead of being deflated again. zipArchive() runs the whole sequence
// for a ready list of files.
constexpr quint32 localHeaderSignature = 0x04034b50;
constexpr quint32 centralHeaderSignature = 0x02014b50;
constexpr quint32 endOfCentralDirectorySignature = 0x06054b50;
constexpr quint16 versionNeeded = 20;
constexpr quint16 versionMadeBy = 0x0315; // UNIX host, format version 2.1
constexpr quint16 utf8NamesFlag = 0x0800;
constexpr quint16 deflateMethod = 8;
// The upper 16 bits hold the UNIX mode, which readers look for there because versionMadeBy names a
// UNIX host: 0100644 octal is 0x81A4, giving 0x81A40000.
constexpr quint32 regularFileAttributes = quint32(S_IFREG | 0644) << 16;
constexpr qsizetype localHeaderSize = 30;
constexpr qsizetype centralHeaderSize = 46;
constexpr qsizetype endRecordSize = 22;
// Signature (4), five 16-bit fields (10) and the CRC (4) come before it, so a change in
// putCommonFields() moves it.
constexpr qsizetype compressedSizeAt = 18; // offset of the compressed size within a local header
constexpr qint64 max32 = std::numeric_limits<quint32>::max();
constexpr qint64 max16 = std::numeric_limits<quint16>::max();

// Shifting out the low byte first gives ZIP's little-endian order on any host: 0x0315 becomes 15
// 03.
void put16(QByteArray &out, quint16 value)
{
    const char bytes[2] = {char(value & 0xFF), char(value >> 8)};
    out.append(bytes, 2);
}

void put32(QByteArray &out, quint32 value)
{
    const char bytes[4]
        = {char(value & 0xFF), char((value >> 8) & 0xFF), char((value >> 16) & 0xFF), char(value >> 24)};
    out.append(bytes, 4);
}

void set32(QByteArray &out, qsizetype at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = char((value >> (8 * i)) & 0xFF);
}

// Takes 64 bits so that a value too large is caught before it is narrowed; 4294967295 still
// passes, one more throws.
quint32 checked32(qint64 value, const char *what)
{
    if (value < 0 || value > max32)
        throw std::length_error(what);
    return quint32(value);
}

// One raw deflate stream state reused for every entry of an archive.
class Deflater
{
public:
    explicit Deflater(int level)
    {
        // Negative window bits select raw deflate, without the zlib header and checksum that a ZIP
        // entry must not contain.
        const int result
            = deflateInit2(&m_stream, std::clamp(level, 0, 9), Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        if (result == Z_MEM_ERROR)
            throw std::bad_alloc();
        if (result != Z_OK)
            throw std::logic_error("deflateInit2 refused its parameters");
    }
    ~Deflater() { deflateEnd(&m_stream); }
    // A copy would share zlib's internal state, and both destructors would free it.
    Deflater(const Deflater &) = delete;
    Deflater &operator=(const Deflater &) = delete;

    // Appends the raw deflate stream of `input` to `out` and returns its length.
    qint64 compressInto(const QByteArray &input, QByteArray &out)
    {
        // Clears the history and total_out of the previous entry, so each stream can be inflated
        // alone, while the allocated memory is kept.
        deflateReset(&m_stream);
        const uLong bound = deflateBound(&m_stream, uLong(input.size()));
        const qsizetype start = out.size();
        out.resize(start + qsizetype(bound));
        m_stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.constData()));
        m_stream.avail_in = uInt(input.size());
        // Taken only after the resize, which may have moved the buffer.
        m_stream.next_out = reinterpret_cast<Bytef *>(out.data() + start);
        m_stream.avail_out = uInt(bound);
        // With an output buffer of deflateBound() bytes one Z_FINISH call always completes.
        if (deflate(&m_stream, Z_FINISH) != Z_STREAM_END)
            throw std::logic_error("deflate did not finish within deflateBound");
        const qint64 written = qint64(m_stream.total_out);
        out.resize(start + qsizetype(written));
        return written;
    }

private:
    z_stream m_stream{};
};

struct EntryHeader
{
    QByteArray name;
    quint32 crc = 0;
    quint32 compressedSize = 0;
    quint32 size = 0;
    quint32 offset = 0;
};

// These 26 bytes are laid out alike in both kinds of header: with the signature they make the 30
// of a local header, while finish() adds the central header's other fields around them.
void putCommonFields(QByteArray &out, const EntryHeader &entry, DosDateTime stamp)
{
    put16(out, versionNeeded);
    put16(out, utf8NamesFlag);
    put16(out, deflateMethod);
    put16(out, stamp.time);
    put16(out, stamp.date);
    put32(out, entry.crc);
    put32(out, entry.compressedSize);
    put32(out, entry.size);
    put16(out, quint16(entry.name.size()));
    put16(out, 0); // extra field length
}

} // namespace

// Seconds are halved to fit five bits, so odd ones round down. 2026-03-05 14:30:45 UTC gives time
// 28672 + 960 + 22 = 29654 and date 23552 + 96 + 5 = 23653.
DosDateTime dosDateTime(const QDateTime &moment)
{
    if (!moment.isValid())
        return {0, quint16((1 << 5) | 1)};
    const QDateTime utc = moment.toTimeZone(QTimeZone::utc());
    const QDate date = utc.date();
    const QTime time = utc.time();
    const int year = std::clamp(date.year(), 1980, 2099);
    return {quint16((time.hour() << 11) | (time.minute() << 5) | (time.second() / 2)),
            quint16(((year - 1980) << 9) | (date.month() << 5) | date.day())};
}

struct ZipWriter::State
{
    explicit State(const QDateTime &modified, int compressionLevel)
        : stamp(dosDateTime(modified))
        , deflater(compressionLevel)
    {
    }

    // An entry's bytes as written, so that later entries with the same bytes reuse them.
    struct Written
    {
        QByteArray bytes;
        // An offset rather than a pointer, since the archive's buffer moves as it grows.
        qsizetype dataAt = 0;
        quint32 crc = 0;
        quint32 compressedSize = 0;
    };

    DosDateTime stamp;
    Deflater deflater;
    QByteArray archive;
    std::vector<EntryHeader> entries;
    std::vector<Written> written;
};

ZipWriter::ZipWriter(const QDateTime &modified, int compressionLevel)
    : m_state(std::make_unique<State>(modified, compressionLevel))
{
}

ZipWriter::~ZipWriter() = default;
ZipWriter::ZipWriter(ZipWriter &&) noexcept = default;
ZipWriter &ZipWriter::operator=(ZipWriter &&) noexcept = default;

void ZipWriter::reserve(qint64 bytes)
{
    m_state->archive.reserve(qsizetype(std::clamp<qint64>(bytes, 0, max32)));
}

void ZipWriter::add(const QString &name, const QByteArray &bytes)
{
    State &state = *m_state;
    if (qint64(state.entries.size()) >= max16)
        throw std::length_error("more than 65535 files in one archive");
    QByteArray &archive = state.archive;
    EntryHeader entry;
    entry.name = name.toUtf8();
    if (entry.name.size() > max16)
        throw std::length_error("file name longer than 65535 bytes");
    entry.size = checked32(bytes.size(), "file larger than 4 GiB");
    // Read before anything is appended, as the central directory must point at the local header's
    // signature.
    entry.offset = checked32(archive.size(), "archive larger than 4 GiB");

    // A pass stores the same picture under several names (icon.png, icon@2x.png, ...): bytes that
    // share their data with an earlier entry are deflated and summed once.
    const auto same = std::find_if(state.written.begin(), state.written.end(), [&bytes](const State::Written &w) {
        // Cheapest test first: sizes, then shared data, and a full comparison only for equal sizes
        // in separate buffers.
        return w.bytes.size() == bytes.size() && (w.bytes.constData() == bytes.constData() || w.bytes == bytes);
    });
    const qsizetype headerAt = archive.size();
    if (same != state.written.end()) {
        entry.crc = same->crc;
        entry.compressedSize = same->compressedSize;
        put32(archive, localHeaderSignature);
        putCommonFields(archive, entry, state.stamp);
        archive.append(entry.name);
        // The deep copy is needed because append() may reallocate the very buffer the view points
        // into.
        archive.append(QByteArrayView(archive).sliced(same->dataAt, same->compressedSize).toByteArray());
    } else {
        entry.crc = quint32(
            crc32_z(crc32_z(0, nullptr, 0), reinterpret_cast<const Bytef *>(bytes.constData()), size_t(bytes.size())));
        put32(archive, localHeaderSignature);
        putCommonFields(archive, entry, state.stamp); // the compressed size is patched in once known
        archive.append(entry.name);
        const qsizetype dataAt = archive.size();
        const qint64 compressed = state.deflater.compressInto(bytes, archive);
        entry.compressedSize = checked32(compressed, "compressed file larger than 4 GiB");
        // For a header at 100 this overwrites bytes 118 to 121, which held 0 until the stream's
        // length was known.
        set32(archive, headerAt + compressedSizeAt, entry.compressedSize);
        state.written.push_back({bytes, dataAt, entry.crc, entry.compressedSize});
    }
    state.entries.push_back(std::move(entry));
}

QByteArray ZipWriter::finish()
{
    State &state = *m_state;
    QByteArray &archive = state.archive;
    const quint32 centralOffset = checked32(archive.size(), "archive larger than 4 GiB");
    for (const EntryHeader &entry : state.entries) {
        put32(archive, centralHeaderSignature);
        put16(archive, versionMadeBy);
        putCommonFields(archive, entry, state.stamp);
        put16(archive, 0); // file comment length
        put16(archive, 0); // disk number start
        put16(archive, 0); // internal file attributes
        put32(archive, regularFileAttributes);
        put32(archive, entry.offset);
        archive.append(entry.name);
    }
    const quint32 centralSize = checked32(archive.size() - centralOffset, "central directory too large");
    // Called only for its exception: the finished archive, end record included, must also stay
    // within 32 bits.
    checked32(archive.size() + endRecordSize, "archive larger than 4 GiB");

    put32(archive, endOfCentralDirectorySignature);
    put16(archive, 0); // number of this disk
    put16(archive, 0); // disk where the central directory starts
    // Entries on this disk, then in total: equal in a single-disk archive, and add() keeps the
    // count within 16 bits.
    put16(archive, quint16(state.entries.size()));
    put16(archive, quint16(state.entries.size()));
    put32(archive, centralSize);
    put32(archive, centralOffset);
    put16(archive, 0); // comment length
    QByteArray result = std::move(archive);
    // Both lists hold offsets into the archive just moved out, so they must not survive into a
    // next one.
    state.entries.clear();
    state.written.clear();
    return result;
}

qint64 zipSizeEstimate(std::span<const ZipEntry> files)
{
    qint64 expected = endRecordSize;
    // Names count twice, for both headers, at up to 3 UTF-8 bytes per UTF-16 unit. An 8-character
    // name with 1000 bytes adds 30 + 46 + 48 + 1000 + 3 + 64 = 1191.
    for (const auto &[name, bytes] : files)
        expected += localHeaderSize + centralHeaderSize + 2 * name.size() * 3 + bytes.size() + bytes.size() / 256 + 64;
    return expected;
}

QByteArray zipArchive(std::span<const ZipEntry> files, const QDateTime &modified, int compressionLevel)
{
    ZipWriter writer(modified, compressionLevel);
    writer.reserve(zipSizeEstimate(files));
    for (const auto &[name, bytes] : files)
        writer.add(name, bytes);
    return writer.finish();
}

QByteArray zipArchive(std::span<const ZipEntry> files)
{
    return zipArchive(files, QDateTime::currentDateTimeUtc());
}

} // namespace tessera
