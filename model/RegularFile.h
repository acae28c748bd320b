// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFile>
#include <QString>

#include <optional>

struct stat;

namespace tessera {

/// Returns why what is at `path` is not read as an input file, as a Romanian clause: "este un
/// dosar", or "nu este un fișier obișnuit" for a FIFO, a device or a socket. Found with stat(), so
/// nothing is opened: a FIFO never blocks and a device is never touched. Returns nullopt for a
/// regular file (a symbolic link to one included) and when stat() finds nothing, which the reader
/// then reports.
[[nodiscard]] std::optional<QString> notRegularFileReason(const QString &path);

/// The same for what stat() or fstat() said of a file.
[[nodiscard]] std::optional<QString> notRegularFileReason(const struct stat &status);

/// Why openRegularFile() left a file closed.
struct RegularFileRefusal
{
    /// What is at the path is no regular file; `reason` says what it is, as notRegularFileReason().
    bool notRegular = false;
    QString reason;
};

/// Opens `file` (by its fileName()) for reading, only when fstat() on the open descriptor says it
/// is a regular file. The open never waits (a FIFO) and never makes a terminal the controlling one.
/// Returns nullopt when `file` is open; else why it is not (the file cannot be opened or looked at,
/// or it is no regular file).
[[nodiscard]] std::optional<RegularFileRefusal> openRegularFile(QFile &file);

} // namespace tessera
