// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "services/tasks/WaitForTask.h"

#include <QByteArray>

#include <optional>

namespace tessera {

/// Runs `task` to its end and returns the `Error` it failed with, or nullopt when it succeeded or
/// failed with something else (which then propagates).
template <typename Error> std::optional<Error> failureOf(QCoro::Task<QByteArray> task)
{
    try {
        (void)waitForTask(std::move(task));
    } catch (const Error &error) {
        return error;
    }
    return std::nullopt;
}

} // namespace tessera
