// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "tests/services/wallet/PassFixtures.h"

#include <QByteArray>
#include <QRgb>
#include <QString>
#include <QStringList>

#include <optional>

namespace tessera {

namespace ImportFixtures {

/// A ZIP of `entries` whose entries are all encrypted with WinZip AES-256 under `password`, as
/// Catima writes its protected exports.
[[nodiscard]] QByteArray encryptedZip(const QList<ArchiveEntry> &entries, const QString &password);

/// A PNG of one colour, `size` pixels square.
[[nodiscard]] QByteArray png(QRgb colour, int size = 8);

/// The bytes of a file, or an empty array when it cannot be read.
[[nodiscard]] QByteArray fileBytes(const QString &path);

/// Writes `bytes` to `path`; returns false when it cannot.
[[nodiscard]] bool writeFile(const QString &path, const QByteArray &bytes);

/// catima.csv as Catima writes it for `cards` cards: CRLF, the version line, two groups, the card
/// table with Catima's columns in its order, and links of every other card to a group. Card n is
/// "Magazinul n" with the number 4001234560000 + n; its symbology cycles through
/// QR_CODE, EAN_13, CODE_128 and none.
[[nodiscard]] QByteArray catimaCsvOf(int cards);

/// The writers of other apps that the tests run.
enum class Peer {
    sevenZip, ///< 7z (Debian package p7zip-full)
    catima, ///< zip4j, Catima's ZIP library, run by Java as Catima calls it (libzip4j-java, a JDK)
};

/// Why `peer` cannot run on this machine, naming the package that brings it; empty when it can.
[[nodiscard]] QString peerMissing(Peer peer);

/// A ZIP of `entries` (plain names) written by `peer`: by 7-Zip as `7z a -tzip -p<password>
/// <options>`, by zip4j as Catima writes its exports (`options` unused). Stops the test program when
/// the writer fails.
[[nodiscard]] QByteArray peerArchive(Peer peer, const QList<ArchiveEntry> &entries, const QString &password,
                                     const QStringList &options = {});

/// The entries of `archive` as Catima's import reads them with zip4j, in archive order, or nullopt
/// when zip4j refuses the archive.
[[nodiscard]] std::optional<QList<ArchiveEntry>> readAsCatima(const QByteArray &archive, const QString &password);

/// What the central directory and local header of a ZIP say of one entry.
struct EntryFacts
{
    int method = -1; ///< the compression method; for WinZip AES the one in its extra field
    quint32 crc = 0;
    int aesVersion = 0; ///< 1 or 2 for WinZip AES (AE-1, AE-2), else 0
    qsizetype dataOffset = -1; ///< where the entry's stored bytes begin
    qsizetype storedSize = 0;
};

/// The facts of entry `name` of `archive`; `method` is -1 when there is no such entry.
[[nodiscard]] EntryFacts entryFacts(const QByteArray &archive, const QString &name);

} // namespace ImportFixtures

} // namespace tessera
