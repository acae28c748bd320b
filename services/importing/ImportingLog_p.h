// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLoggingCategory>

namespace tessera {

/// The import's messages ("tessera.importing"): warnings and above unless the logging rules ask for
/// more, e.g. QT_LOGGING_RULES="tessera.importing.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcImporting)

} // namespace tessera
