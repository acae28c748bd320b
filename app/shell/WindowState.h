// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

class QWindow;

namespace tessera {

/// The main window's size and place between runs, in a state file of their own (not tessera.conf):
/// `$XDG_STATE_HOME/tessera/window.ini`, by default `~/.local/state/tessera/window.ini`.
namespace WindowState {

/// Returns the state file's path.
[[nodiscard]] QString filePath();

/// Gives `window` the size and place kept in the state file. A missing or unreadable file, a size
/// below the window's minimum and a place on no current screen are left out (the window keeps its
/// own); a size larger than the screen is cut to it.
void restore(QWindow &window);

/// restore(), then save() whenever the window is closed (a close event, as when the user closes it).
void keep(QWindow &window);

/// Writes the window's size and place (and whether it is maximised) to the state file. Returns
/// false when the file could not be written.
bool save(const QWindow &window);

} // namespace WindowState

} // namespace tessera
