// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QProcess>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>

namespace tessera::WriterProcesses {

/// The number of rounds of the many-writers tests: TESSERA_WRITER_ROUNDS, else `fallback`.
[[nodiscard]] int rounds(int fallback);

/// Writes `folder`/`name`: a Catima export of `count` cards titled "`prefix` 1"… with their own QR
/// codes, as Catima writes its catima.csv, zipped. Returns its path.
[[nodiscard]] QString catimaExport(const QString &folder, const QString &name, const QString &prefix, int count);

/// Starts `program` (the tessera command) on data folder `data` with `arguments`.
[[nodiscard]] std::unique_ptr<QProcess> start(const QString &program, const QString &data,
                                              const QStringList &arguments);

/// Waits for `process`; returns the ids it printed when it exited with status 0, else nullopt (and
/// its stderr goes to the test log).
[[nodiscard]] std::optional<QSet<QUuid>> savedIds(QProcess &process);

/// The ids of the cards in `data`/cards.json, or an empty set when it does not decode; `count`
/// receives the number of cards (to see ids that are there twice).
[[nodiscard]] QSet<QUuid> storedIds(const QString &data, qsizetype *count = nullptr);

} // namespace tessera::WriterProcesses
