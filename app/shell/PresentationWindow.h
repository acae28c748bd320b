// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "services/wallet/AddPassPresenter.h"

class QWindow;

namespace tessera {

namespace PresentationWindow {

/// Returns the window a sheet is shown over: nullptr when the application is not active or has no
/// focus window; else the focus window's top-level window, followed down the chain of visible
/// windows opened over it (a window whose transient parent is the current one; of several, the
/// last in QGuiApplication::topLevelWindows()), to the last one of that chain.
[[nodiscard]] QWindow *top();

} // namespace PresentationWindow

/// A presenter that shows its sheet in a window: it finds PresentationWindow::top() and hands the
/// sheet to showSheet(); with no window it fails and shows nothing.
class WindowAddPassPresenter : public AddPassPresenter
{
public:
    [[nodiscard]] bool present(const LoadedPass &pass) final;

protected:
    /// Makes the sheet for `pass` and shows it over `window`, without waiting for the user.
    /// Returns false when the sheet cannot be made.
    [[nodiscard]] virtual bool showSheet(QWindow &window, const LoadedPass &pass) = 0;
};

} // namespace tessera
