// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "pass/PassSettings.h"

#include <QString>
#include <QUrl>

namespace tessera {

/// Whether a pass about to be signed still carries a built-in development identifier
/// (PassSettingsDefaults) while its signing service is not on this machine: such a pass is signed,
/// but no wallet will accept it.
namespace DevelopmentIdentifiers {

/// Returns the Romanian warning for the person signing (one sentence, no prefix) when `settings`
/// holds the development pass type identifier or team identifier and the host of `endpoint` is not
/// a loopback host (isLoopbackHost()); otherwise, also for an endpoint without a host, an empty text.
[[nodiscard]] QString warning(const PassSettings &settings, const QUrl &endpoint);

/// warning() for the configured settings: loadPassSettings() and the endpoint of
/// SigningSettings::load(). Returns an empty text when either cannot be loaded; the pass build then
/// fails with that error itself.
[[nodiscard]] QString configuredWarning();

} // namespace DevelopmentIdentifiers

} // namespace tessera
