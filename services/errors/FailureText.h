// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/Failure.h"

#include <QString>

namespace tessera {

/// Returns the Romanian words for `reason`, for example "amprenta SHA-1 a unui fișier nu se
/// potrivește cu manifestul". A limit named is the wallet's (ZipLimits::pass()), or for
/// budgetExhausted the import's (ZipLimits::collection()).
[[nodiscard]] QString describeFailure(FailureReason reason);

/// Returns describeFailure() of the failure's reason, then ": " and its detail when it has one.
[[nodiscard]] QString failureMessage(const Failure &failure);

} // namespace tessera
