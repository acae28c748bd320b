// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pass/PassLog_p.h"

namespace tessera {

Q_LOGGING_CATEGORY(lcPass, "tessera.pass", QtWarningMsg)

} // namespace tessera
