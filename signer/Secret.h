// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tessera {

/// The shared secret that callers send in "X-Tessera-Secret".
namespace Secret {

/// Returns true when `text` is exactly 48 characters, each 0-9 or a-f.
[[nodiscard]] bool isWellFormed(std::string_view text);

/// Returns a fresh secret: 24 random bytes from OpenSSL's generator as 48 lower-case hex characters.
[[nodiscard]] std::string generate();

/// Reads the secret from `path`: the file must be a regular file that only its owner may read or
/// write (mode 0600 or stricter), and hold a well-formed secret, optionally followed by a line end.
/// Throws SignerError naming the file (never its content) otherwise.
[[nodiscard]] std::string readFile(const std::string &path);

/// Compares an offered secret with the expected one in time that does not depend on where they
/// differ: both are hashed with SHA-256 and the digests compared with CRYPTO_memcmp.
class Check
{
public:
    explicit Check(std::string_view expected);

    [[nodiscard]] bool matches(std::string_view offered) const;

private:
    std::array<unsigned char, 32> m_digest{};
};

} // namespace Secret

} // namespace tessera
