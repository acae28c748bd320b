// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/CardStyle.h"

#include <QDateTime>
#include <QHashFunctions>

namespace tessera {

// Builds new cards, turns ids and times into the forms cards hold, and hashes cards for Qt's
// hashed containers. Both parseCanonicalUuid() overloads go through one template, so UTF-16 and
// Latin-1 text obey the same rules. qHash() has to stay in step with the defaulted equality in the
// header: cards that compare equal must hash equal.
CardStyle::CardStyle()
    : id(QUuid::createUuid())
    , title(QStringLiteral("Card nou"))
    , backgroundColorHex(QStringLiteral("#1C1C1E"))
    , backgroundColorHex2(QStringLiteral("#3A3A3C"))
    , foregroundColorHex(QStringLiteral("#FFFFFF"))
    , labelColorHex(QStringLiteral("#B0B0B5"))
    , createdAt(secondsSinceReferenceDate())
{
}

QString CardStyle::idText() const
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

double secondsSinceReferenceDate()
{
    // At Unix time 978307201500 ms this gives 978307201.5 - 978307200 = 1.5 seconds.
    const qint64 unixMilliseconds = QDateTime::currentMSecsSinceEpoch();
    return double(unixMilliseconds) / 1000.0 - referenceDateUnixSeconds;
}

namespace {

template <typename Text> std::optional<QUuid> parseUuid(Text text)
{
    // The length and every position are checked here because QUuid::fromString also takes other
    // spellings, such as a text in braces.
    if (text.size() != 36)
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const bool hyphenPlace = i == 8 || i == 13 || i == 18 || i == 23;
        const bool isHex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (hyphenPlace ? c != u'-' : !isHex)
            return std::nullopt;
    }
    // After the checks above, 32 of the 36 characters are digits and four are hyphens, hence the
    // 32 zeros below.
    const QUuid uuid = QUuid::fromString(text);
    // The all-zero UUID is a valid text too; fromString signals failure with it only when the text
    // is not all zeros.
    if (uuid.isNull() && text.count(u'0') != 32)
        return std::nullopt;
    return uuid;
}

} // namespace

std::optional<QUuid> parseCanonicalUuid(QStringView text)
{
    return parseUuid(text);
}

std::optional<QUuid> parseCanonicalUuid(QLatin1StringView text)
{
    return parseUuid(text);
}

size_t qHash(const CardStyle &card, size_t seed) noexcept
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, card.id);
    seed = combine(seed, card.title);
    seed = combine(seed, card.organizationName);
    seed = combine(seed, card.barcodeValue);
    seed = combine(seed, BarcodeFormats::rawValue(card.barcodeFormat));
    seed = combine(seed, card.backgroundColorHex);
    seed = combine(seed, card.backgroundColorHex2);
    seed = combine(seed, card.useGradient);
    seed = combine(seed, card.foregroundColorHex);
    seed = combine(seed, card.labelColorHex);
    seed = combine(seed, card.logoImageData.has_value() ? 1 : 0);
    // The flag above keeps a card without a logo apart from one whose logo is present but empty.
    if (card.logoImageData)
        seed = combine(seed, *card.logoImageData);
    seed = combine(seed, card.createdAt);
    // An unmarked card adds nothing here, so its hash depends on the twelve fields alone.
    if (!card.conflictCopyOf.isEmpty())
        seed = combine(seed, card.conflictCopyOf);
    return seed;
}

} // namespace tessera
