// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QImage>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <optional>

namespace tessera {

/// A picked picture file: its bytes exactly as stored and, when asked for, the decoded picture.
struct PictureFile
{
    QByteArray bytes;
    QImage image; ///< null when not asked for or when the bytes are not a picture
};

/// Reads the local file `url` on the global thread pool and, with `decode`, decodes it there as a
/// picture. Resumes on the awaiting thread. Returns nullopt when the URL is not a local regular
/// file, the file cannot be read, or it is empty.
[[nodiscard]] QCoro::Task<std::optional<PictureFile>> loadPictureFile(QUrl url, bool decode);

} // namespace tessera
