// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/Failure.h"
#include "services/wallet/LoadedPass.h"

#include <QByteArray>

#include <optional>

namespace tessera {

/// The pass.json check of the pass loader.
namespace PassDescription {

/// Reads `passJson` into `pass` (passJson, identifiers, names, style, barcode, back fields).
/// Requires a JSON object with "formatVersion" the number 1; "passTypeIdentifier", "serialNumber"
/// and "teamIdentifier" non-empty strings; "organizationName" and "description" strings (empty
/// allowed: a card without title or organisation gives them); exactly one style among
/// "boardingPass", "coupon", "eventTicket", "generic" and "storeCard", as an object; a barcode, when
/// given, with string "message", "format" and "messageEncoding"; back fields with a string "key" and
/// a "value". Returns nullopt when all holds, else the refusal naming the first offending key; `pass`
/// is then left partly filled.
[[nodiscard]] std::optional<Failure> read(const QByteArray &passJson, LoadedPass &pass);

} // namespace PassDescription

} // namespace tessera
