#pragma once

#include "tests/services/wallet/PassFixtures.h"

#include <QByteArray>
#include <QRgb>
#include <QString>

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

} // namespace ImportFixtures

} // namespace tessera
