// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/PlainPaths.h"

#include <QString>

#include <atomic>

namespace tessera {

namespace {

// Keeps one process-wide flag, set from the environment at the first call of either function;
// setForced() then overwrites that value.
std::atomic<bool> &plainFlag()
{
    static std::atomic<bool> plain{qEnvironmentVariable("TESSERA_PLAIN_PATHS") == QLatin1StringView("1")};
    return plain;
}

} // namespace

bool PlainPaths::forced()
{
    // Relaxed order is enough, as the flag publishes no other data.
    return plainFlag().load(std::memory_order_relaxed);
}

void PlainPaths::setForced(bool plain)
{
    plainFlag().store(plain, std::memory_order_relaxed);
}

} // namespace tessera
