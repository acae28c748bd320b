// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <variant>

namespace tessera {

/// WinZip AES, the encryption of ZIP entries that Catima, 7-Zip and WinZip write: the key comes from
/// the password by PBKDF2-HMAC-SHA1 (1000 rounds, a salt per entry), the data is AES in counter mode
/// with a little-endian counter from 1, and an HMAC-SHA1 of the encrypted bytes, cut to 10 bytes,
/// guards them.
namespace WinZipAes {

enum class Failure {
    wrongPassword, ///< the two-byte password check does not match
    damaged, ///< the authentication code does not match, or the data is too short to hold one
};

/// Returns the plain bytes of one entry, still compressed as it was stored, from `data` (the
/// entry's bytes as the archive holds them: salt, password check, encrypted bytes, authentication
/// code) encrypted with AES of `keyBits` (128, 192 or 256) under `password` (the bytes the writer
/// used: UTF-8). Nothing is decrypted before the authentication code has been checked.
[[nodiscard]] std::variant<QByteArray, Failure> decrypt(QByteArrayView data, int keyBits, QByteArrayView password);

} // namespace WinZipAes

} // namespace tessera
