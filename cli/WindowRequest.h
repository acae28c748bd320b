// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tessera {

/// What `tessera` started without a command asks for: the window on a data folder, with files to
/// import, or the screenshots of the screens.
struct WindowRequest
{
    QString dataDirectory; ///< from --data-dir, absolute; empty for the default folder
    QString screenshotDirectory; ///< from --screenshot; empty to open the window
    QStringList files; ///< files to import in the window, absolute (a double click on a pass)
};

/// Returns the window request when `arguments` (argv, program name first) hold no command, only
/// `--data-dir DIR` and `--screenshot DIR` (each at most once, also written `--option=DIR`) and
/// files to open: existing files whose names hold a "." or a "/", which no command's name does.
/// Returns nullopt for anything else: a command, --help, files with --screenshot, or an argument the
/// command line must report.
[[nodiscard]] std::optional<WindowRequest> windowRequest(const QStringList &arguments);

} // namespace tessera
