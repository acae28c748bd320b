// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/Failure.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>

namespace tessera {

/// The manifest check of the pass loader.
namespace PassManifest {

/// Checks "manifest.json" of `files` (which must hold it): a JSON object whose every value is the
/// 40-character lower-case hexadecimal SHA-1 of the file of that name. Every file besides
/// "manifest.json" and "signature" must be listed, the manifest must list nothing else, and never
/// those two. Returns nullopt when all holds, else the refusal naming the first offending file.
[[nodiscard]] std::optional<Failure> check(const QMap<QString, QByteArray> &files);

/// Returns the SHA-1 of `bytes` as 40 lower-case hexadecimal digits.
[[nodiscard]] QString sha1Hex(const QByteArray &bytes);

} // namespace PassManifest

} // namespace tessera
