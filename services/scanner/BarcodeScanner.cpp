// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/scanner/BarcodeScanner.h"

#include "services/scanner/DecoderClient.h"
#include "services/scanner/PictureDecoding.h"
#include "services/scanner/ScannerFormats.h"
#include "services/scanner/ScannerLog_p.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

namespace tessera {

namespace BarcodeScanner {

std::optional<Result> scanNow(const QImage &image)
{
    try {
        const auto detected = DecoderClient::detect(image);
        if (const auto *failure = std::get_if<Failure>(&detected)) {
            qCDebug(lcScanner).noquote() << "no result:" << failureCode(failure->reason) << failure->detail;
            return std::nullopt;
        }
        const auto &symbols = std::get<std::vector<DecoderClient::Symbol>>(detected);
        if (symbols.empty())
            return std::nullopt;
        // The first barcode only: a first one without text is no result, later ones are not tried.
        const DecoderClient::Symbol &first = symbols.front();
        if (first.text.isEmpty()) {
            qCDebug(lcScanner) << "no result: the first barcode has no text";
            return std::nullopt;
        }
        return Result{first.text, mapFormat(first.symbology)};
    } catch (const std::exception &error) {
        // Out of memory while converting or spawning: no result.
        qCDebug(lcScanner) << "no result:" << error.what();
        return std::nullopt;
    } catch (...) {
        return std::nullopt;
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
