// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAnyStringView>
#include <QString>

#include <array>
#include <optional>

namespace tessera {

/// The symbology of a card's barcode. The raw values are the wallet's own format names, used both in
/// cards.json and in pass.json.
enum class BarcodeFormat { qr, pdf417, aztec, code128 };

namespace BarcodeFormats {

/// Every format in declaration order (the order in which the editor offers them).
inline constexpr std::array<BarcodeFormat, 4> allCases{BarcodeFormat::qr, BarcodeFormat::pdf417, BarcodeFormat::aztec,
                                                       BarcodeFormat::code128};

/// Returns the stored text of a format, for example "PKBarcodeFormatQR".
[[nodiscard]] QString rawValue(BarcodeFormat format);

/// Returns the format whose raw value is exactly `text` (case-sensitive), or nullopt for any other text.
[[nodiscard]] std::optional<BarcodeFormat> fromRawValue(QAnyStringView text);

/// Returns the short command-line name of a format: "qr", "pdf417", "aztec" or "code128".
[[nodiscard]] QString shortName(BarcodeFormat format);

/// Returns the format named by a short command-line name (case-insensitive), or nullopt.
[[nodiscard]] std::optional<BarcodeFormat> fromShortName(QStringView text);

} // namespace BarcodeFormats

} // namespace tessera
