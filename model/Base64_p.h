// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace tessera {

/// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks) in the forms cards.json needs.
namespace Base64 {

/// Returns the exact length of the Base64 text of `byteCount` bytes.
[[nodiscard]] constexpr qsizetype encodedLength(qsizetype byteCount)
{
    return (byteCount + 2) / 3 * 4;
}

/// Writes the Base64 text of `bytes` at `out` with every "/" written as the JSON escape "\/".
/// `out` must hold 2 * encodedLength(bytes.size()) chars. Returns the end of what was written.
char *writeJsonEscaped(QByteArrayView bytes, char *out);

/// Decodes strict Base64: only the alphabet, length a multiple of four, "=" only as the last one or
/// two characters. When `jsonEscapedSlashes` is set, the two-character sequence "\/" counts as "/".
/// Returns nullopt for any other text.
[[nodiscard]] std::optional<QByteArray> decodeStrict(QByteArrayView text, bool jsonEscapedSlashes = false);

} // namespace Base64

} // namespace tessera
