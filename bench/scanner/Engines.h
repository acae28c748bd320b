// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/BarcodeFormat.h"

#include <QImage>
#include <QString>

#include <optional>

namespace tessera {

/// What one engine read from one picture, and how long it took (milliseconds).
struct EngineRead
{
    std::optional<QString> text; ///< first barcode's text; nullopt when nothing was read
    std::optional<BarcodeFormat> format; ///< its mapped card format
    double milliseconds = 0;
    bool crashed = false;
};

/// Our whole scan of a decoded picture: grayscale conversion, the process hop and the detection.
[[nodiscard]] EngineRead readWithScanner(const QImage &image);

/// ZXing's ReadBarcodes with DecodeHints{} on the same grayscale pixels, in a forked child (its
/// assertions abort on some pictures); the time is measured inside the child.
[[nodiscard]] EngineRead readWithZxingDefaults(const QImage &gray);

/// zbarimg (zbar-tools) as a process on a picture file, UPC-A and UPC-E reported as such; wall time of the
/// process, its own file decoding included.
[[nodiscard]] EngineRead readWithZbarimg(const QString &path);

} // namespace tessera
