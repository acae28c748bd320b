// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace tessera {

/// The one switch between the speed paths and the plain code beside each of them, which gives the
/// same results: cards.json read into huge pages (WholeFile) or into ordinary memory, and its logos'
/// Base64 decoded with AVX2 or one quartet at a time. Tests run both; benchmarks compare them.
namespace PlainPaths {

/// Returns true when the plain paths are forced: the environment variable TESSERA_PLAIN_PATHS is
/// "1" (read once, on first use), or setForced(true) was called. False by default.
[[nodiscard]] bool forced();

/// Forces the plain paths on or off for the rest of the process, over the environment. For
/// benchmarks that time both variants in one run.
void setForced(bool plain);

} // namespace PlainPaths

} // namespace tessera
