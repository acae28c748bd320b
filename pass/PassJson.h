// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/CardStyle.h"
#include "pass/PassSettings.h"

#include <QByteArray>

namespace tessera {

namespace pass {

/// Returns the bytes of pass.json for `card`: pretty-printed UTF-8 JSON describing a store card with
/// the identifiers of `settings`, the card's upper-case id as serial number, its organisation name
/// (its title when the name is empty), its title as description, its background, foreground and
/// label colours as uiColorString() texts, one barcode and one back field "code"/"Cod" carrying the
/// barcode value. The barcode's message encoding is "iso-8859-1" when every character of the value
/// lies in ISO 8859-1, else "utf-8".
/// Throws PassSettingsError when `settings` are not well-formed; nothing else fails.
[[nodiscard]] QByteArray makePassJSON(const CardStyle &card, const PassSettings &settings);

/// Returns the wallet's message encoding name for a barcode value: "iso-8859-1" when every character
/// is at most U+00FF, else "utf-8".
[[nodiscard]] QString barcodeMessageEncoding(QStringView value);

} // namespace pass

} // namespace tessera
