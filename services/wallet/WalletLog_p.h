// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLoggingCategory>

namespace tessera {

/// The wallet's messages ("tessera.wallet"): warnings and above unless the logging rules ask for
/// more, e.g. QT_LOGGING_RULES="tessera.wallet.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcWallet)

} // namespace tessera
