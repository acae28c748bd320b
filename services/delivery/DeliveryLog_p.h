// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLoggingCategory>

namespace tessera {

/// "tessera.delivery": the requests the pass link's server refused. Off below warnings unless QT_LOGGING_RULES turns it
/// on.
Q_DECLARE_LOGGING_CATEGORY(lcDelivery)

} // namespace tessera
