// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace tessera {

/// One run of a helper executable: `input` is written to its standard input while its standard
/// output is collected; its standard error goes to /dev/null and it inherits no other descriptor.
/// Blocking and thread-safe; needs no event loop.
namespace HelperProcess {

enum class Exit { finished, crashed, timedOut, failedToStart };

struct Outcome
{
    Exit exit = Exit::failedToStart;
    int status = 0; ///< exit code when finished, signal number when crashed
    std::string output; ///< everything read from standard output (also when it crashed)
};

/// Runs `program` with `arguments` and this process's environment plus `environment` ("NAME=value"
/// entries, replacing variables of the same name), feeding it the concatenation of `inputParts`. The
/// process is killed (SIGKILL) when it is still running at `deadline`; output over `maxOutput` bytes
/// also counts as a crash.
[[nodiscard]] Outcome run(const std::string &program, const std::vector<std::string> &arguments,
                          const std::vector<std::string_view> &inputParts,
                          std::chrono::steady_clock::time_point deadline,
                          const std::vector<std::string> &environment = {}, std::size_t maxOutput = 16u << 20);

} // namespace HelperProcess

} // namespace tessera
