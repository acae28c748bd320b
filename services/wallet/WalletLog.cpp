// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/wallet/WalletLog_p.h"

namespace tessera {

Q_LOGGING_CATEGORY(lcWallet, "tessera.wallet", QtWarningMsg)

} // namespace tessera
