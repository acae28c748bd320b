// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/viewmodels/PictureFile_p.h"

#include "services/scanner/PictureDecoding.h"

#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

namespace tessera {

namespace {

// Runs on a pool thread: reads the file whole and, when asked, decodes it.
std::optional<PictureFile> readPicture(const QUrl &url, bool decode)
{
    // Only a regular file: a FIFO or a device would hold the pool thread forever.
    if (!url.isLocalFile() || !QFileInfo(url.toLocalFile()).isFile())
        return std::nullopt;
    QFile file(url.toLocalFile());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    PictureFile picture{file.readAll(), {}};
    if (file.error() != QFileDevice::NoError || picture.bytes.isEmpty())
        return std::nullopt;
    if (decode)
        picture.image = decodePicture(picture.bytes);
    return picture;
}

} // namespace

// Kept free of early returns and of locals beside the awaited result: GCC 12 miscompiles the
// destruction of coroutine locals on some of those paths (a QString was destroyed twice).
QCoro::Task<std::optional<PictureFile>> loadPictureFile(QUrl url, bool decode)
{
    std::optional<PictureFile> picture = co_await QtConcurrent::run(&readPicture, url, decode);
    co_return picture;
}

} // namespace tessera
