// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace tessera {

/// Returns the path of the Tessera program `name` that serves this one: beside the running
/// executable, else in ../libexec/tessera from it (the installed layout), else `buildPath` (where the
/// build tree made it; may be empty). Returns an empty string when none exists.
[[nodiscard]] QString siblingProgram(const QString &name, const QString &buildPath);

/// Replaces this process with `program`, handing it the same arguments (`argv`, program name
/// first) and environment. Returns only when the exec fails.
void execProgram(const QString &program, char *argv[]);

} // namespace tessera
