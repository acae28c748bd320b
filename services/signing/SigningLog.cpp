// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/signing/SigningLog_p.h"

namespace tessera {

Q_LOGGING_CATEGORY(lcSigning, "tessera.signing", QtWarningMsg)

} // namespace tessera
