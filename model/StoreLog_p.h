// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLoggingCategory>

namespace tessera {

/// "tessera.store": the card list's reloads, merges of conflict copies, waits for the lock and failed saves. Off below
/// warnings unless QT_LOGGING_RULES turns it on.
Q_DECLARE_LOGGING_CATEGORY(lcStore)

} // namespace tessera
