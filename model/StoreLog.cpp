// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/StoreLog_p.h"

namespace tessera {

Q_LOGGING_CATEGORY(lcStore, "tessera.store", QtWarningMsg)

} // namespace tessera
