// The floor of compare-startup.py: what qmlscene does for a minimal window, a QGuiApplication and a
// QML engine loading a Window with a plain 20-row list from a file, timed to its first frame.
//   minimal_quick FILE.qml
#include "bench/app/FirstFrame.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QUrl>

using namespace tessera;

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    if (argc < 2)
        return 2;
    QQmlApplicationEngine engine;
    engine.load(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])));
    const QList<QObject *> roots = engine.rootObjects();
    auto *window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.constFirst());
    if (!window)
        return 1;
    exitAtFirstFrame(window);
    return QGuiApplication::exec();
}
