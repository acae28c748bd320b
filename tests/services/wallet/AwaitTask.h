// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "services/tasks/WaitForTask.h"

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>

namespace tessera {

/// Runs `task` to its end in a nested event loop and returns the exception it ended with, or null.
inline std::exception_ptr finish(QCoro::Task<void> task)
{
    try {
        waitForTask(std::move(task));
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

/// Returns the `Error` that `failure` holds, or nullopt when it holds something else or nothing.
template <typename Error> std::optional<Error> errorOf(const std::exception_ptr &failure)
{
    if (!failure)
        return std::nullopt;
    try {
        std::rethrow_exception(failure);
    } catch (const Error &error) {
        return error;
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace tessera
