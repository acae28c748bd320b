// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// `tessera-commands`: every command of the `tessera` command line, including those that draw pass
// artwork, read photos, read or write archives or reach the signing service. `tessera` hands those
// commands over to it.

#include "cli/AllCommands.h"
#include "cli/CommandLine.h"

#include <QGuiApplication>

using namespace tessera;

int main(int argc, char *argv[])
{
    const QStringList arguments = argumentList(argc, argv);
    // Pass artwork is drawn offscreen: the command line never needs a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    dropQtWarnings(); // a missing runtime folder on a headless machine, for one
    QCoreApplication::setApplicationName(QStringLiteral("tessera"));
    QGuiApplication application(argc, argv);
    return runCommandLineOnConsole(arguments, allCommands());
}
