// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace tessera {

/// The file that holds the signing secret where no system secret store runs: "signing-secret" in
/// the folder of tessera.conf, mode 0600, the secret on its first line. The command line reads it
/// without any service running.
namespace SigningSecretFile {

/// Returns the secret file that belongs to the INI file `configFile`.
[[nodiscard]] QString pathFor(const QString &configFile);

/// Returns true when the group or others may read or write `path`. A file that holds the secret
/// must not be open to them; a missing file is not.
[[nodiscard]] bool isOpenToOthers(const QString &path);

/// Returns the first line of `path` (its first 4 KiB) without surrounding white space, whatever the
/// file's mode; an empty text when the file is missing or cannot be read.
[[nodiscard]] QString firstLine(const QString &path);

/// Returns the secret in `path`: its firstLine(). Throws SigningConfigError when the file holds
/// something and its group or others may read it.
[[nodiscard]] QString read(const QString &path);

/// Writes `secret` and a line end to `path`, mode 0600 (its folder made with mode 0700 when
/// missing), replacing the file as a whole. Returns 0, else the errno of the failing step.
[[nodiscard]] int write(const QString &path, const QString &secret);

/// Removes `path`. Returns true when it is gone afterwards.
bool remove(const QString &path);

} // namespace SigningSecretFile

} // namespace tessera
