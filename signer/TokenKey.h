// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "signer/OpenSslHandles.h"

#include <memory>
#include <string>

namespace tessera {

/// Private keys that stay inside a PKCS#11 token (a hardware module or SoftHSM) and are used
/// through OpenSSL's pkcs11 engine; the key's bytes never leave the token.
namespace TokenKey {

/// Returns true when `text` is a PKCS#11 URI (it starts with "pkcs11:").
[[nodiscard]] bool isUri(const std::string &text);

/// A key in a token, with the engine that reaches it; the engine stays loaded while the key lives.
struct Loaded
{
    std::shared_ptr<ENGINE> engine;
    Ssl::Key key;
};

/// Opens the token that `uri` names and returns the private key it names. The path attributes
/// ("token", "object", "id", "serial", ...) are passed on to the engine; of the query attributes,
/// "pin-value" gives the PIN, "pin-source" a file holding it ("file:" URI or plain path, one line)
/// and "module-path" the PKCS#11 library (by default p11-kit's proxy, which reaches every module
/// registered with p11-kit). The PIN is never asked for interactively. Throws SignerError, naming
/// the URI without its PIN, when the engine is not installed, the module cannot be loaded, the
/// PIN is wrong or the object is missing.
[[nodiscard]] Loaded load(const std::string &uri);

/// Returns `uri` with the value of a "pin-value" attribute replaced by "***", for messages.
[[nodiscard]] std::string withoutPin(const std::string &uri);

} // namespace TokenKey

} // namespace tessera
