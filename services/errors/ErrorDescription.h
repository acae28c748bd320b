// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <exception>

namespace tessera {

/// Returns the Romanian text a screen shows for a failure: the error's own text where it has one
/// (WalletError, the settings errors), for a transport failure the signing service could not be
/// reached through its cause in Romanian words (TransportError::cause()), otherwise
/// genericErrorDescription(). Returns an empty text only for a null `error`.
[[nodiscard]] QString errorDescription(const std::exception_ptr &error);

/// The text shown for a failure that carries no text of its own for the user.
[[nodiscard]] QString genericErrorDescription();

/// Returns a one-line Romanian text for the command line: like errorDescription(), but a signing
/// service's refusal names the service's own message, and a transport failure has Qt's text in
/// parentheses after its Romanian cause, since a person at a terminal can act on them. Never holds the shared secret, a
/// control character or a terminal escape sequence (see withoutTerminalControls()).
[[nodiscard]] QString errorDetail(const std::exception_ptr &error);

} // namespace tessera
