// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/BarcodeFormat.h"

#include <QStringView>

namespace tessera {

namespace BarcodeScanner {

/// Returns the card format for a symbology named as ZXing names it ("QRCode", "Aztec", "PDF417",
/// "Code128", "EAN-13", ...). Total: QR Code, Aztec and PDF417 keep their own format and every other
/// name, known or not, gives code128, the only linear format a card carries.
[[nodiscard]] BarcodeFormat mapFormat(QStringView symbology);

} // namespace BarcodeScanner

} // namespace tessera
