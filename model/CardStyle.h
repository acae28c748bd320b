// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/BarcodeFormat.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <optional>

namespace tessera {

/// One card as the user knows it. A plain value: copies are independent. Identity is `id`; equality
/// compares all fields: the twelve of the card and the conflict copy mark.
struct CardStyle
{
    /// A new card: a fresh random id, "Card nou", code 128, the default colours, gradient on, no
    /// logo, created now.
    CardStyle();

    /// A card with a null id, empty texts and time 0, for readers that fill in every field.
    explicit CardStyle(Qt::Initialization) { }

    QUuid id;
    QString title;
    QString organizationName;
    QString barcodeValue;
    BarcodeFormat barcodeFormat = BarcodeFormat::code128;
    QString backgroundColorHex;
    QString backgroundColorHex2;
    bool useGradient = true;
    QString foregroundColorHex;
    QString labelColorHex;
    std::optional<QByteArray> logoImageData;
    /// Seconds since 2001-01-01 00:00:00 UTC, fractions kept.
    double createdAt = 0;
    /// The file name of the sync conflict copy that brought this card in, until the person keeps or
    /// deletes it; empty for every other card. Not one of the twelve: cards.json holds it as an
    /// optional extra key, only when it is set.
    QString conflictCopyOf;

    friend bool operator==(const CardStyle &, const CardStyle &) = default;

    /// Returns `id` as the canonical upper-case 36-character text (no braces).
    [[nodiscard]] QString idText() const;
};

/// Seconds between the Unix epoch and 2001-01-01 00:00:00 UTC, the reference date of `createdAt`.
inline constexpr double referenceDateUnixSeconds = 978307200.0;

/// Returns the current time as seconds since the reference date, with sub-second precision.
[[nodiscard]] double secondsSinceReferenceDate();

/// Returns the id for `text` when it is a 36-character 8-4-4-4-12 UUID in either case, else nullopt.
[[nodiscard]] std::optional<QUuid> parseCanonicalUuid(QStringView text);
[[nodiscard]] std::optional<QUuid> parseCanonicalUuid(QLatin1StringView text);

/// Hashes all twelve fields in order, then the conflict copy mark when it is set; the format
/// contributes its raw value, the logo a presence flag followed by its bytes.
[[nodiscard]] size_t qHash(const CardStyle &card, size_t seed = 0) noexcept;

} // namespace tessera
