// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <optional>

namespace tessera {

/// Passwords of encrypted archives that stay out of the process list: read from a file or asked
/// for on the terminal, never taken from an argument that `ps` shows to every user.
namespace PasswordInput {

/// Returns the first line of the file at `path` without its line end ("\n" or "\r\n"), as UTF-8;
/// an empty file gives an empty password. A pipe such as /dev/stdin is read as well. Throws
/// CliError (exitFailed) when the file does not exist, is a folder or cannot be read.
[[nodiscard]] QString fromFile(const QString &path);

/// Returns true when standard input is a terminal, so that a password can be asked for.
[[nodiscard]] bool canAsk();

/// Writes `prompt` to the terminal (/dev/tty, else standard error) and reads one line from
/// standard input with echo turned off; echo is turned back on after the line, and also when the
/// process is interrupted (SIGINT, SIGTERM, SIGHUP, SIGQUIT) while it waits. Returns the line
/// without its line end, or nullopt when standard input is not a terminal or ends before a line.
[[nodiscard]] std::optional<QString> ask(const QString &prompt);

} // namespace PasswordInput

} // namespace tessera
