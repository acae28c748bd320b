// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLoggingCategory>

namespace tessera {

/// "tessera.signing": the signing service's answers: the HTTP status, a transport failure, a time-out, a garbled
/// answer. Off below warnings unless QT_LOGGING_RULES turns it on.
Q_DECLARE_LOGGING_CATEGORY(lcSigning)

} // namespace tessera
