// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/RegularFile.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace tessera {

/// Returns the whole content of the regular file at `path`. Throws CliError (exitFailed) with
/// `message`, in which %1 stands for the path and %2 for the reason ("nu există", "nu există drept
/// de citire", notRegularFileReason(), or why it could not be read), when it is not a regular file
/// or cannot be read.
[[nodiscard]] QByteArray readInputFile(const QString &path, const QString &message);

} // namespace tessera
