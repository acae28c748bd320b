// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/CardStyle.h"
#include "pass/PassSettings.h"
#include "services/signing/SigningSession.h"
#include "services/signing/SigningSettings.h"

#include <QByteArray>

#include <QCoro/QCoroTask>

namespace tessera {

namespace PassBuilder {

/// Builds the signed pass archive (.pkpass) of `card`, on the GUI thread (a QGuiApplication must
/// exist): the seven content files, their manifest, one signing request for exactly those manifest
/// bytes (the thread is free while it is in flight), then "manifest.json" and the answer as
/// "signature" (stored unchanged, even when empty) and the archive of all nine files. Settings come
/// from loadPassSettings() and `session` (which must outlive the task). Nothing is written to disk.
/// Throws, through the task and unchanged: PassSettingsError, SigningConfigError, SigningError,
/// TransportError, and what zip() throws. No archive exists after a failure.
///
/// From code without a coroutine (a command-line front end):
/// `waitForTask(PassBuilder::build(card, session))` with WaitForTask.h, on the application's thread.
[[nodiscard]] QCoro::Task<QByteArray> build(CardStyle card, SigningSession &session);

/// build() with explicit settings, for tests and tools.
[[nodiscard]] QCoro::Task<QByteArray> buildWith(CardStyle card, PassSettings passSettings,
                                                SigningSettings signingSettings);

} // namespace PassBuilder

} // namespace tessera
