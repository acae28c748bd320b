// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/scanner/BarcodeScanner.h"

#include "services/scanner/DecoderClient.h"
#include "services/scanner/PictureDecoding.h"
#include "services/scanner/ScannerFormats.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

namespace tessera {

namespace BarcodeScanner {

std::optional<Result> scanNow(const QImage &image)
{
    try {
        const auto symbols = DecoderClient::detect(image);
        if (!symbols || symbols->empty())
            return std::nullopt;
        // The first barcode only: a first one without text is no result, later ones are not tried.
        const DecoderClient::Symbol &first = symbols->front();
        if (first.text.isEmpty())
            return std::nullopt;
        return Result{first.text, mapFormat(first.symbology)};
    } catch (...) {
        return std::nullopt; // out of memory while converting or spawning: no result
    }
}

namespace {

// The work is handed to the pool by plain functions: a lambda that init-captures a coroutine's own
// parameter is miscompiled by GCC 12 (the capture may read the parameter after it was destroyed).
QCoro::Task<std::optional<Result>> awaitOnCallersThread(QFuture<std::optional<Result>> future)
{
    co_return co_await future;
}

} // namespace

QCoro::Task<std::optional<Result>> scan(QImage image)
{
    return awaitOnCallersThread(
        QtConcurrent::run(QThreadPool::globalInstance(), [image = std::move(image)] { return scanNow(image); }));
}

QCoro::Task<std::optional<Result>> scanBytes(QByteArray bytes)
{
    return awaitOnCallersThread(QtConcurrent::run(
        QThreadPool::globalInstance(), [bytes = std::move(bytes)] { return scanNow(decodePicture(bytes)); }));
}

} // namespace BarcodeScanner

} // namespace tessera
