// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// `tessera`: runs the card commands itself with Qt Core alone, so that a command that draws nothing
// starts as fast as a bare Qt program. The commands that draw pictures or reach the network run in
// tessera-commands, and the window in tessera-app; this program hands over to them with exec.

#include "cli/CommandLine.h"
#include "cli/SiblingProgram_p.h"
#include "cli/WindowRequest.h"

#include <QCoreApplication>
#include <QTextStream>

using namespace tessera;

namespace {

int handOver(const QString &name, const char *buildPath, char *argv[])
{
    const QString program = siblingProgram(name, QString::fromLocal8Bit(buildPath));
    if (!program.isEmpty())
        execProgram(program, argv);
    QTextStream(stderr) << QStringLiteral("Programul %1 lipsește de lângă tessera.").arg(name) << '\n';
    return exitFailed;
}

} // namespace

int main(int argc, char *argv[])
{
    const QStringList arguments = argumentList(argc, argv);
    if (windowRequest(arguments))
        return handOver(QStringLiteral("tessera-app"), TESSERA_APP_BUILD_PATH, argv);
    if (commandNeedsGui(arguments))
        return handOver(QStringLiteral("tessera-commands"), TESSERA_COMMANDS_BUILD_PATH, argv);

    dropQtWarnings(); // a missing runtime folder on a headless machine, for one
    QCoreApplication::setApplicationName(QStringLiteral("tessera"));
    QCoreApplication application(argc, argv);
    return runCommandLineOnConsole(arguments, cardCommands());
}
