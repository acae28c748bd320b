// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "services/wallet/LoadedPass.h"

#include <QImage>

namespace tessera {

/// Draws a pass's barcode as a wallet shows it, with ZXing's writer: black modules on white, each
/// module `moduleSize` pixels wide, with a quiet zone, in the format the pass names ("PKBarcodeFormatQR",
/// "PKBarcodeFormatPDF417", "PKBarcodeFormatAztec", "PKBarcodeFormatCode128"). The message is
/// encoded in the pass's "messageEncoding" (ISO 8859-1 or UTF-8). Returns a null image for another
/// format or a message the format cannot carry.
[[nodiscard]] QImage drawPassBarcode(const PassBarcode &barcode, int moduleSize = 4);

} // namespace tessera
