// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/RomanianCount.h"

#include <QString>

namespace tessera {

/// What an import made of its files: cards kept, duplicates skipped, and what the cards could not
/// keep. All counts start at 0.
struct ImportCounts
{
    int imported = 0; ///< cards added to the store
    int duplicates = 0; ///< cards skipped: same barcode value and format as a card already there
    int failedFiles = 0; ///< files refused as a whole
    int notes = 0; ///< cards whose note was not kept
    int balances = 0; ///< cards whose balance was not kept
    int dates = 0; ///< validity and expiry dates not kept
    int stars = 0; ///< cards marked with a star
    int archived = 0; ///< cards marked as archived
    int groups = 0; ///< groups of cards
    int pictures = 0; ///< front and back photos of cards
    int convertedFormats = 0; ///< barcodes of another symbology, kept as Code 128
    int droppedLogos = 0; ///< logos not kept: not a picture, or too large (LogoCheck)
    int droppedTexts = 0; ///< texts not kept for a character that is not valid Unicode (a lone surrogate)

    ImportCounts &operator+=(const ImportCounts &other);
    friend bool operator==(const ImportCounts &, const ImportCounts &) = default;

    /// The Romanian summary, for example "3 carduri importate, 1 duplicat sărit. Nu au fost păstrate:
    /// 2 note, 1 grup. 1 cod de bare de alt tip a fost păstrat ca Code 128. 1 logo nu a fost păstrat
    /// (nu este o poză sau este prea mare)." Counts of 0 are left out, except the number of cards
    /// imported.
    [[nodiscard]] QString summary() const;
};

} // namespace tessera
