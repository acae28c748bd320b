// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/shell/PresentationWindow.h"

#include <QGuiApplication>
#include <QWindow>

namespace tessera {

namespace PresentationWindow {

QWindow *top()
{
    if (QGuiApplication::applicationState() != Qt::ApplicationActive)
        return nullptr;
    QWindow *window = QGuiApplication::focusWindow();
    if (!window)
        return nullptr;
    while (window->parent(QWindow::ExcludeTransients))
        window = window->parent(QWindow::ExcludeTransients);

    // At most one step per window, so that a chain that loops back cannot hang the caller.
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (qsizetype step = 0; step < windows.size(); ++step) {
        QWindow *next = nullptr;
        for (QWindow *candidate : windows) {
            if (candidate != window && candidate->isVisible() && candidate->transientParent() == window)
                next = candidate;
        }
        if (!next)
            break;
        window = next;
    }
    return window;
}

} // namespace PresentationWindow

bool WindowAddPassPresenter::present(const LoadedPass &pass)
{
    QWindow *window = PresentationWindow::top();
    return window && showSheet(*window, pass);
}

} // namespace tessera
