// `tessera-app`: the window. `tessera` started without a command hands over to it.
//   tessera-app [--data-dir DIR]     the window on the cards of DIR (default: the usual data folder)
//   tessera-app --screenshot DIR     the screens rendered to PNG files in DIR, offscreen

#include "app/Screenshots.h"
#include "app/TesseraApp.h"
#include "cli/CommandLine.h"
#include "cli/WindowRequest.h"
#include "model/DataLocation.h"

#include <QFile>
#include <QGuiApplication>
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

int runApp(int argc, char *argv[])
{
    // cards.json is read on another core while Qt starts up and the screens are built.
    const QString directory = dataDirectory();
    QFuture<CardFileContents> reading = TesseraApp::startReading(directory);
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Tessera"));
    QGuiApplication::setDesktopFileName(QStringLiteral("ro.tessera.Tessera"));
    TesseraApp app(directory, std::move(reading));
    if (!app.load())
        return exitFailed;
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
    // The window's every part (store, wallet folder, add-pass sheet) takes the data folder from
    // TESSERA_DATA_DIR, so --data-dir becomes that variable for this process.
    if (!window->dataDirectory.isEmpty())
        qputenv("TESSERA_DATA_DIR", QFile::encodeName(window->dataDirectory));
    return runApp(argc, argv);
}
