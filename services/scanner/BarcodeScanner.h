// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/BarcodeFormat.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace tessera {

/// Reads the first barcode out of a still picture and maps its symbology to a card's barcode format.
///
/// Detection runs on QThreadPool::globalInstance() and drives the isolated helper process
/// tessera-decoder (found through DecoderClient::executablePath()), so that a decoder crash or a
/// runaway picture never takes the application down. The tasks resume on the thread that awaited
/// them. Every failure is reported as no result; nothing is thrown and nothing is logged.
namespace BarcodeScanner {

/// The answer of a successful scan.
struct Result
{
    QString value; ///< the decoded text, exactly as the detector gives it
    BarcodeFormat format; ///< the card format chosen for the detected symbology

    friend bool operator==(const Result &, const Result &) = default;
};

/// Returns the first barcode the detector lists for `image`, with its mapped format; nullopt when
/// the picture is null, the detection fails, nothing is found or the first barcode has no text.
/// Pixels are read as stored (no orientation is applied).
[[nodiscard]] QCoro::Task<std::optional<Result>> scan(QImage image);

/// scan() for the bytes of an image file: decodes them with Qt's image plugins (off the calling
/// thread too) and gives nullopt for bytes that are not a complete picture or one over Qt's image
/// allocation limit.
[[nodiscard]] QCoro::Task<std::optional<Result>> scanBytes(QByteArray bytes);

/// The detection behind scan(), run on the calling thread (blocking).
[[nodiscard]] std::optional<Result> scanNow(const QImage &image);

} // namespace BarcodeScanner

} // namespace tessera
