#pragma once

#include <QStringList>
#include <QTextStream>

/// Exit statuses of the `tessera` command line.
enum ExitStatus : int { exitOk = 0, exitFailed = 1, exitUsage = 2 };

/// Returns true when the command in `arguments` draws or decodes pictures and so needs a
/// QGuiApplication; the card commands need only a QCoreApplication.
[[nodiscard]] bool commandNeedsGui(const QStringList &arguments);

/// Runs one `tessera` command. `arguments` is argv with the program name first. Output goes to `out`,
/// one-line Romanian messages to `err`. Returns exitOk, exitFailed for a failed operation (unknown id,
/// unreadable file, failed save) or exitUsage for a usage error (unknown command or option, bad value).
/// Asynchronous commands run a local event loop, so a Q(Gui)Application must exist.
[[nodiscard]] int runCommandLine(const QStringList &arguments, QTextStream &out, QTextStream &err);
