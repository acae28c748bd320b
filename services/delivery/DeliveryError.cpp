// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/delivery/DeliveryError.h"

namespace tessera {

DeliveryError::DeliveryError(QString message)
    : m_message(std::move(message))
    , m_what(m_message.toUtf8())
{
}

} // namespace tessera
