// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// `tessera-app`: the window. `tessera` started without a command hands over to it.
//   tessera-app [--data-dir DIR] [FILE...]   the window on the cards of DIR (default: the usual data
//                                            folder), importing FILEs; a window already open on DIR
//                                            takes the FILEs instead
//   tessera-app --screenshot DIR     the screens rendered to PNG files in DIR, offscreen

#include "app/shell/Screenshots.h"
#include "app/shell/SingleWindow.h"
#include "app/shell/TesseraApp.h"
#include "app/viewmodels/OpenedFiles.h"
#include "cli/CommandLine.h"
#include "cli/WindowRequest.h"
#include "model/DataLocation.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QTextStream>

using namespace tessera;

namespace {

int runScreenshots(int argc, char *argv[], const QString &directory)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    return renderScreenshots(directory);
}

int runApp(int argc, char *argv[], const QString &directory, const QStringList &files)
{
    if (!files.isEmpty()) {
        // A window already open on these cards takes the files; none is opened beside it.
        QCoreApplication probe(argc, argv);
        if (SingleWindow::handOver(directory, files))
            return 0;
    }
    // cards.json is read on another core while Qt starts up and the screens are built.
    QFuture<CardFileContents> reading = TesseraApp::startReading(directory);
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Tessera"));
    QGuiApplication::setDesktopFileName(QStringLiteral("ro.tessera.Tessera"));
    TesseraApp app(directory, std::move(reading));
    if (!app.load())
        return exitFailed;
    SingleWindow single(directory);
    single.listen();
    QObject::connect(&single, &SingleWindow::filesReceived, &app.engine(), [&app](const QStringList &paths) {
        OpenedFiles::open(paths);
        if (QQuickWindow *window = app.window()) {
            window->raise();
            window->requestActivate();
        }
    });
    OpenedFiles::open(files);
    return QGuiApplication::exec();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("tessera"));
    const auto window = windowRequest(argumentList(argc, argv));
    if (!window) {
        QTextStream(stderr) << QStringLiteral("Folosire: tessera-app [--data-dir DOSAR] [--screenshot DOSAR]. "
                                              "Comenzile sunt în tessera (vezi tessera --help).")
                            << '\n';
        return exitUsage;
    }
    if (!window->screenshotDirectory.isEmpty())
        return runScreenshots(argc, argv, window->screenshotDirectory);
    // The window's every part (store, wallet folder, add-pass sheet, the socket of SingleWindow) is
    // handed this folder: --data-dir, else the usual data folder.
    const QString directory = window->dataDirectory.isEmpty() ? dataDirectory() : window->dataDirectory;
    return runApp(argc, argv, directory, window->files);
}
