// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/Failure.h"
#include "services/wallet/PassTrust.h"

#include <QByteArray>
#include <QDateTime>

#include <variant>

namespace tessera {

/// The signature check of the pass loader (OpenSSL CMS).
namespace PassSignature {

/// Checks that `signature` is a detached CMS SignedData in DER whose every signer signed exactly
/// `manifest` (binary, no line-end conversion), carries a signing time, and holds a certificate
/// that chains to `trust` for any purpose (development certificates are not S/MIME ones).
/// Returns the first signer's signing time in UTC, or the refusal of the first check that fails.
[[nodiscard]] std::variant<QDateTime, Failure> check(const QByteArray &manifest, const QByteArray &signature,
                                                     const PassTrust &trust);

} // namespace PassSignature

} // namespace tessera
