#include "CommandLine.h"
#include "Screenshots.h"
#include "TesseraApp.h"
#include "WindowRequest.h"

#include <QFile>
#include <QGuiApplication>
#include <QTextStream>

#include <memory>

namespace {

// The command line speaks only through its own output; Qt's warnings (a missing runtime folder on a
// headless machine, for one) are not for its users.
void dropQtChatter(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        QTextStream(stderr) << message << '\n';
}

// `tessera --screenshot DIR` renders the screens to PNG files, offscreen.
int runScreenshots(int argc, char *argv[], const QString &directory)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    return renderScreenshots(directory);
}

int runApp(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Tessera"));
    QGuiApplication::setDesktopFileName(QStringLiteral("ro.tessera.Tessera"));
    TesseraApp app;
    if (!app.load())
        return exitFailed;
    return QGuiApplication::exec();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("tessera"));
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    if (const auto window = windowRequest(arguments)) {
        if (!window->screenshotDirectory.isEmpty())
            return runScreenshots(argc, argv, window->screenshotDirectory);
        // The window's every part (store, wallet folder, add-pass sheet) takes the data folder from
        // TESSERA_DATA_DIR, so --data-dir becomes that variable for this process.
        if (!window->dataDirectory.isEmpty())
            qputenv("TESSERA_DATA_DIR", QFile::encodeName(window->dataDirectory));
        return runApp(argc, argv);
    }

    QTextStream out(stdout);
    QTextStream err(stderr);
    qInstallMessageHandler(dropQtChatter);
    // Pass artwork is drawn offscreen: the command line never needs a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> application;
    if (commandNeedsGui(arguments))
        application = std::make_unique<QGuiApplication>(argc, argv);
    else
        application = std::make_unique<QCoreApplication>(argc, argv);
    return runCommandLine(arguments, out, err);
}
