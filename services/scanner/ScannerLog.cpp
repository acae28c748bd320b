// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/scanner/ScannerLog_p.h"

namespace tessera {

Q_LOGGING_CATEGORY(lcScanner, "tessera.scanner", QtWarningMsg)

} // namespace tessera
