// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringView>

namespace tessera {

/// The path of a link to a pass: "/TOKEN/NAME.pkpass".
namespace PassLinkPath {

/// Bytes of randomness in a token: 128 bits.
inline constexpr int tokenBytes = 16;
/// The longest NAME passFileName() makes, in characters.
inline constexpr int maxNameLength = 40;

/// Returns a fresh token: tokenBytes from the system's cryptographically secure generator
/// (getrandom on Linux), in URL-safe Base64 without padding (22 characters of A-Z a-z 0-9 - _).
[[nodiscard]] QString newToken();

/// Returns a file name (without extension) made from a card's title that any file system and any
/// browser keep as it is: diacritics dropped ("Librăria" gives "Libraria"), every run of other
/// characters (spaces, punctuation, other scripts) one "-", no "-" at either end, at most
/// maxNameLength characters; "card" when nothing is left.
[[nodiscard]] QString passFileName(QStringView title);

/// Returns "/" + token + "/" + name + ".pkpass".
[[nodiscard]] QString path(const QString &token, const QString &name);

} // namespace PassLinkPath

} // namespace tessera
