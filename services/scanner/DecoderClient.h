// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/Failure.h"

#include <QImage>
#include <QString>

#include <chrono>
#include <vector>

namespace tessera {

/// Runs the isolated helper process (tessera-decoder) on one picture. Blocking: meant for a worker
/// thread; it needs no event loop.
namespace DecoderClient {

struct Limits
{
    /// Wall time for the whole exchange, retry included; the helper is killed past it.
    std::chrono::milliseconds timeout{4000};
    /// Address-space limit the helper sets on itself (RLIMIT_AS), in MiB.
    int maxMemoryMb = 1024;
};

struct Symbol
{
    QString symbology; ///< ZXing's name, for example "EAN-13"
    QString text; ///< decoded text (UTF-8 from the helper)
};

/// Returns the helper's path: $TESSERA_DECODER when set, else tessera-decoder next to the running
/// executable, else the one in this build tree; an empty string when none exists.
[[nodiscard]] QString executablePath();

/// Sends `image` as 8-bit grayscale to a fresh helper and returns the barcodes it detected, in its
/// order (possibly none). Fails with unusablePicture, decoderMissing, decoderNotStarted,
/// decoderCrashed, decoderTimedOut or decoderGarbled. When the helper crashes inside a detection pass
/// it is started once more, skipping that pass, if time remains.
[[nodiscard]] Result<std::vector<Symbol>> detect(const QImage &image, const Limits &limits = {});

} // namespace DecoderClient

} // namespace tessera
