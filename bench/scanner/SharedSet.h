// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/BarcodeFormat.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace tessera {

/// One picture of a barcode set: the shared one (TESSERA_SHARED_DIR/barcodes/expected.jsonl) or a
/// folder drawn by a generator in the same form.
struct SharedPicture
{
    QString file; ///< relative to the set's folder
    QString path; ///< absolute
    QString symbology; ///< ZXing's name; empty for a picture without a code
    std::optional<BarcodeFormat> cardFormat; ///< nullopt without a code
    QString text; ///< expected text; null without a code
    bool photo = false; ///< a phone-like photo (the shared set's photos/ folder, or 8 MP and more)

    [[nodiscard]] bool hasCode() const { return !text.isNull(); }
    [[nodiscard]] bool isPhoto() const { return photo; }
    /// Row of the report: the symbology, photos apart ("photo EAN-13"), "no code" for the rest.
    [[nodiscard]] QString group() const;
};

/// Returns the set's barcodes/ folder: $TESSERA_SHARED_DIR/barcodes when that variable is set, else the
/// folder found when the build was configured. The folder may not exist.
[[nodiscard]] QString sharedBarcodesFolder();

/// Returns true when the set is present; else prints where to put it on stderr and returns false.
bool sharedSetPresentOrExplain();

/// Returns every picture listed in `folder`/expected.jsonl, in file order; empty when the list cannot
/// be read. Pictures under photos/ are marked as photos.
[[nodiscard]] std::vector<SharedPicture> loadPictureSet(const QString &folder);

/// Returns the file's bytes, empty when unreadable.
[[nodiscard]] QByteArray readFile(const QString &path);

} // namespace tessera
