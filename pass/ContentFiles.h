#pragma once

#include "model/CardStyle.h"
#include "pass/PassFiles.h"
#include "pass/PassSettings.h"

namespace tessera {

namespace pass {

/// Returns the seven content files of the card's pass, in this order: "pass.json", "icon.png",
/// "icon@2x.png", "icon@3x.png", "strip.png", "strip@2x.png", "strip@3x.png". The icon is rendered
/// once and its PNG bytes stored under all three icon names; likewise the strip. Synchronous; needs
/// a QGuiApplication and runs on the thread that owns it.
/// Throws PassSettingsError when `settings` are not well-formed. An image that cannot be encoded
/// gives empty files and is not an error.
[[nodiscard]] PassFiles makeContentFiles(const CardStyle &card, const PassSettings &settings);

} // namespace pass

} // namespace tessera
