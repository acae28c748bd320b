// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLoggingCategory>

namespace tessera {

/// "tessera.pass": what the pass builder left out, such as a logo that cannot be decoded. Off below warnings unless
/// QT_LOGGING_RULES turns it on.
Q_DECLARE_LOGGING_CATEGORY(lcPass)

} // namespace tessera
