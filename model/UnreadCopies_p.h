// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/FileStamp.h"

#include <QList>
#include <QString>

namespace tessera {

/// The conflict copies that could not be read, remembered by their stamps in a small file of the
/// data folder ("cards.json.unread-copies"), so that the next command (a new process) does not read
/// them again until they change. Read and written under the data folder's lock.
namespace UnreadCopies {

[[nodiscard]] QString fileName();

/// The stamps remembered in `directory`; none when the file is missing or cannot be read.
[[nodiscard]] QList<FileStamp> load(const QString &directory);

/// Remembers exactly `stamps` (the file is removed when there are none). Returns 0 or an errno.
[[nodiscard]] int save(const QString &directory, const QList<FileStamp> &stamps);

} // namespace UnreadCopies

} // namespace tessera
