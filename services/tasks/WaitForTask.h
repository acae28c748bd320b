// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QEventLoop>

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>
#include <utility>

namespace tessera {

/// Runs a nested event loop until `task` finishes and returns its result, or rethrows the exception
/// it ended with. For a command-line front end or a test that has no coroutine of its own to await
/// from; call it on the thread of the application object. (QCoro 0.8's QCoro::waitFor() never
/// returns when the task throws, which is why this exists.)
template <typename T> T waitForTask(QCoro::Task<T> task)
{
    QEventLoop loop;
    std::optional<T> result;
    std::exception_ptr failure;
    bool finished = false;
    auto runner = [&]() -> QCoro::Task<> {
        try {
            result.emplace(co_await std::move(task));
        } catch (...) {
            failure = std::current_exception();
        }
        finished = true;
        loop.quit();
    };
    QCoro::Task<> running = runner();
    if (!finished)
        loop.exec();
    if (failure)
        std::rethrow_exception(failure);
    return std::move(*result);
}

namespace WaitForTaskDetail {
inline QCoro::Task<bool> completed(QCoro::Task<void> task)
{
    co_await std::move(task);
    co_return true;
}
} // namespace WaitForTaskDetail

/// waitForTask() for a task without a result: returns when it finishes, or rethrows its exception.
inline void waitForTask(QCoro::Task<void> task)
{
    waitForTask(WaitForTaskDetail::completed(std::move(task)));
}

} // namespace tessera
