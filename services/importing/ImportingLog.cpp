// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/importing/ImportingLog_p.h"

namespace tessera {

Q_LOGGING_CATEGORY(lcImporting, "tessera.importing", QtWarningMsg)

} // namespace tessera
