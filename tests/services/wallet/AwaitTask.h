#pragma once

#include <QEventLoop>

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>

/// Runs `task` to its end in a nested event loop and returns the exception it ended with, or null.
/// (QCoro 0.8's waitFor() never returns when the task throws.)
inline std::exception_ptr finish(QCoro::Task<void> task)
{
    QEventLoop loop;
    std::exception_ptr failure;
    bool finished = false;
    auto runner = [&]() -> QCoro::Task<> {
        try {
            co_await std::move(task);
        } catch (...) {
            failure = std::current_exception();
        }
        finished = true;
        loop.quit();
    };
    QCoro::Task<> running = runner();
    if (!finished)
        loop.exec();
    return failure;
}

/// Returns the `Error` that `failure` holds, or nullopt when it holds something else or nothing.
template<typename Error>
std::optional<Error> errorOf(const std::exception_ptr &failure)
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
