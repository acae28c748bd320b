#include "CommandLine.h"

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

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("tessera"));
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    QTextStream out(stdout);
    QTextStream err(stderr);
    if (!wantsCommandLine(arguments)) {
        err << QStringLiteral("Fereastra aplicației nu este încă disponibilă; vezi tessera --help.") << '\n';
        return exitUsage;
    }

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
