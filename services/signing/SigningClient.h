// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "services/signing/SigningSession.h"
#include "services/signing/SigningSettings.h"

#include <QByteArray>

#include <QCoro/QCoroTask>

namespace tessera {

/// Has the remote signing service sign a pass manifest.
///
/// Must be called on the thread of the application object (the GUI thread): the request runs
/// asynchronously inside the session's QNetworkAccessManager and the coroutine resumes there.
namespace SigningClient {

/// Sends `manifest` to the configured service and returns its answer's body unchanged: the detached
/// signature. The settings are `session`'s (SigningSession::target(): read on first use and kept
/// once they pass their checks); `session` must outlive the task.
/// Throws, through the task: SigningConfigError when the settings are unusable (nothing is sent),
/// SigningError::serverError for any HTTP status but 200, SigningError::badResponse when the answer
/// is not HTTP, TransportError for a network, TLS or time-out failure.
[[nodiscard]] QCoro::Task<QByteArray> sign(QByteArray manifest, SigningSession &session);

/// sign() with explicit settings, checked on every call and not kept, over a session of the call's
/// own.
[[nodiscard]] QCoro::Task<QByteArray> sign(QByteArray manifest, SigningSettings settings);

} // namespace SigningClient

} // namespace tessera
