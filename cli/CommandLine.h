// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "cli/Command.h"

#include <QList>
#include <QStringList>
#include <QTextStream>

namespace tessera {

/// Exit statuses of the `tessera` command line.
enum ExitStatus : int { exitOk = 0, exitFailed = 1, exitUsage = 2 };

/// The card commands (list, show, add, edit, delete). They need only Qt Core and a QCoreApplication.
[[nodiscard]] QList<Command> cardCommands();

/// Returns true when `arguments` may name one of the commands that draw or decode pictures, read or
/// write archives or reach the network (pass, scan, wallet, import, export), which need a
/// QGuiApplication and the program that links them.
[[nodiscard]] bool commandNeedsGui(const QStringList &arguments);

/// Runs one `tessera` command among `commands`. `arguments` is argv with the program name first.
/// Output goes to `out`, one-line Romanian messages to `err`. Returns exitOk, exitFailed for a failed
/// operation (unknown id, unreadable file, failed save) or exitUsage for a usage error (unknown
/// command or option, bad value). Asynchronous commands run a local event loop, so a
/// Q(Gui)Application must exist.
[[nodiscard]] int runCommandLine(const QStringList &arguments, QTextStream &out, QTextStream &err,
                                 const QList<Command> &commands);

/// Drops Qt's own warnings from here on (only critical and fatal messages reach stderr): a command
/// speaks only through its output and its one-line messages. runCommandLineOnConsole() calls it;
/// call it first as well when the application object may warn as it is made.
void dropQtWarnings();

/// Runs one command as a program does: Qt's own warnings are dropped (the command speaks only through
/// its output and its one-line messages), output goes to stdout and messages to stderr. Returns the
/// exit status of runCommandLine(). A Q(Gui)Application must exist.
[[nodiscard]] int runCommandLineOnConsole(const QStringList &arguments, const QList<Command> &commands);

/// Returns argv as strings, in the local 8-bit encoding.
[[nodiscard]] QStringList argumentList(int argc, char *argv[]);

} // namespace tessera
