// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace tessera {

/// `tessera --screenshot DIR`: renders the card list with three sample cards, the empty list, the
/// editor and the add-pass sheet, in light and in dark appearance, as PNG files in `directory`
/// (created when missing), offscreen and with sample data of its own (the user's cards are not
/// read). Returns 0, or 1 with a message on standard error when a screen does not load or a file
/// cannot be written. Needs a QGuiApplication.
[[nodiscard]] int renderScreenshots(const QString &directory);

} // namespace tessera
