// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "archive/ArchiveLog_p.h"

namespace tessera {

Q_LOGGING_CATEGORY(lcArchive, "tessera.archive", QtWarningMsg)

} // namespace tessera
