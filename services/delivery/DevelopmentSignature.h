// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>

namespace tessera {

/// Whether a pass was signed by tessera-signer in development mode (`--dev`), whose local CA no
/// phone trusts.
namespace DevelopmentSignature {

/// Returns true when the "signature" of the pass archive `pass` holds a certificate issued to or
/// by the development CA that tessera-signer makes (organisation "Tessera (dezvoltare locală)").
/// Returns false for any other signature, and for bytes that are not a readable pass archive or
/// whose signature cannot be read.
[[nodiscard]] bool isDevelopmentSigned(const QByteArray &pass);

} // namespace DevelopmentSignature

} // namespace tessera
