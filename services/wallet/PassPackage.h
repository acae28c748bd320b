// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/Failure.h"
#include "services/wallet/LoadedPass.h"
#include "services/wallet/PassTrust.h"

#include <QByteArray>

#include <variant>

namespace tessera {

/// The wallet's "load a pass from bytes": accepts an archive only when a wallet would.
namespace PassPackage {

/// The loaded pass, or why the bytes were refused.
using Result = tessera::Result<LoadedPass>;

/// Loads `bytes` as a pass archive. The checks, in order: the archive (see PassArchive::read:
/// limits, plain unique names, every entry read in full), "pass.json", "manifest.json" and
/// "signature" present, the manifest (PassManifest::check), the signature over the manifest with
/// its signing time and its chain to `trust` (PassSignature::check), and pass.json
/// (PassDescription::read). Returns the pass, or the failure of the first check that fails.
[[nodiscard]] Result load(QByteArray bytes, const PassTrust &trust);

} // namespace PassPackage

} // namespace tessera
