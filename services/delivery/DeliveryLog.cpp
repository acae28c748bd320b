// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/delivery/DeliveryLog_p.h"

namespace tessera {

Q_LOGGING_CATEGORY(lcDelivery, "tessera.delivery", QtWarningMsg)

} // namespace tessera
