// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/CardStyle.h"
#include "pass/PassFiles.h"
#include "pass/PassSettings.h"

#include <functional>

namespace tessera {

namespace pass {

/// Returns the seven content files of the card's pass, in this order: "pass.json", "icon.png",
/// "icon@2x.png", "icon@3x.png", "strip.png", "strip@2x.png", "strip@3x.png". The icon is rendered
/// once and its PNG bytes stored under all three icon names; likewise the strip. Synchronous; needs
/// a QGuiApplication and runs on the thread that owns it.
/// Throws PassSettingsError when `settings` are not well-formed. An image that cannot be encoded
/// gives empty files and is not an error.
/// `meanwhile` (none by default) runs on this thread once pass.json is made, before the logo is
/// decoded and the pictures drawn: there a caller starts work that goes on in the background (opening
/// the connection to the signing service, say). What it throws is thrown on.
[[nodiscard]] PassFiles makeContentFiles(const CardStyle &card, const PassSettings &settings,
                                         const std::function<void()> &meanwhile = {});

} // namespace pass

} // namespace tessera
