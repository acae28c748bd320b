// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/shell/WindowState.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWindow>

namespace tessera {

namespace WindowState {

namespace {

// Saves the window's state when it gets a close event; a child of the window.
class SaveOnClose : public QObject
{
public:
    explicit SaveOnClose(QWindow &window)
        : QObject(&window)
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Close)
            (void)save(*static_cast<QWindow *>(watched));
        return false;
    }
};

} // namespace

QString filePath()
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/tessera/window.ini");
}

void restore(QWindow &window)
{
    QSettings state(filePath(), QSettings::IniFormat);
    if (state.status() != QSettings::NoError)
        return;
    const QRect kept = state.value(QStringLiteral("window/geometry")).toRect();
    if (kept.width() >= window.minimumWidth() && kept.height() >= window.minimumHeight()) {
        QScreen *screen = QGuiApplication::screenAt(kept.center());
        if (screen) {
            const QRect room = screen->availableGeometry();
            const QSize size = kept.size().boundedTo(room.size()).expandedTo(window.minimumSize());
            window.setGeometry(QRect(kept.topLeft(), size));
        } else {
            // Its place is on a screen that is gone: the size alone.
            window.resize(kept.size());
        }
    }
    if (state.value(QStringLiteral("window/maximized")).toBool())
        window.setWindowStates(Qt::WindowMaximized);
}

void keep(QWindow &window)
{
    restore(window);
    new SaveOnClose(window);
}

bool save(const QWindow &window)
{
    const QString path = filePath();
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    QSettings state(path, QSettings::IniFormat);
    const bool maximized = window.windowStates().testFlag(Qt::WindowMaximized);
    // A maximised window keeps the geometry it had before, when the platform tells it.
    if (!maximized)
        state.setValue(QStringLiteral("window/geometry"), window.geometry());
    state.setValue(QStringLiteral("window/maximized"), maximized);
    state.sync();
    return state.status() == QSettings::NoError;
}

} // namespace WindowState

} // namespace tessera
