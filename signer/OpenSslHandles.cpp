// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "signer/OpenSslHandles.h"

#include <openssl/err.h>

namespace tessera {

namespace Ssl {

// Turns an OpenSSL failure into an exception; with nothing queued, the caller's text stands alone.
// Emptying the queue keeps this error out of a later failure's message.
void fail(const std::string &what)
{
    const unsigned long code = ERR_peek_last_error();
    std::string detail;
    if (code != 0) {
        char text[256];
        ERR_error_string_n(code, text, sizeof text);
        detail = std::string(": ") + text;
    }
    ERR_clear_error();
    throw Error(what + detail);
}

} // namespace Ssl

} // namespace tessera
