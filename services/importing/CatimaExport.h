// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/CardStyle.h"
#include "model/Failure.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace tessera {

/// Writes cards as an export that Catima imports: a ZIP with catima.csv (format version 2) and the
/// logos as card_<_id>_icon.png.
namespace CatimaExport {

/// What an export wrote.
struct Written
{
    QByteArray archive; ///< the ZIP bytes
    int cards = 0; ///< cards written
    QStringList withoutBarcode; ///< names of the cards left out: Catima keeps no card without a number
    int restyled = 0; ///< cards written whose second background or text colours Catima does not keep
    int logos = 0; ///< logos written
    int unreadableLogos = 0; ///< logos that are not pictures Qt can read, left out
};

/// Returns true when Catima can hold `card`: it has a barcode value (Catima's "cardid", which its
/// import requires in every row; one row without it makes Catima keep no card of the file).
[[nodiscard]] bool isExportable(const CardStyle &card);

/// Returns the card's "store", which Catima's import requires to be non-empty: the title; when the
/// title is blank, the organisation; when that is blank too, the barcode value.
[[nodiscard]] QString storeName(const CardStyle &card);

/// Returns catima.csv for the exportable cards of `cards`: the version line, an empty group table,
/// one card row per card in list order with "_id" counting from 1 (store = storeName(), note =
/// organisation, cardid = barcode value, the wallet symbology's Catima name, barcodeencoding
/// "UTF-8" when the value holds a character outside ISO 8859-1 and "ISO-8859-1" otherwise,
/// headercolor = signed 0xFF000000 | background, the rest empty or 0), and an empty table of links;
/// every line ends in CRLF.
[[nodiscard]] QByteArray csv(const QList<CardStyle> &cards);

/// The columns of Catima's card table (format version 2), in the order Catima writes them.
[[nodiscard]] const QStringList &cardColumns();

/// Returns Catima's "headercolor" for a background: the signed 32-bit value of 0xFF000000 | RGB.
[[nodiscard]] qint32 headerColor(const QString &backgroundHex);

/// Returns the Catima name of a format: "QR_CODE", "AZTEC", "PDF_417" or "CODE_128".
[[nodiscard]] QString catimaFormatName(BarcodeFormat format);

/// Makes the whole ZIP. Logos that are not PNG are converted to PNG. With a `password`, every entry
/// is encrypted with WinZip AES-256, as Catima encrypts its own exports. Fails with exportNotMade,
/// exportEntryNotAdded, exportNotFinished (libzip's message in the detail) or exportNotReadBack.
[[nodiscard]] Result<Written> archive(const QList<CardStyle> &cards, const QString &password = {});

/// archive(), then the file at `path` is replaced atomically (DurableFile). Returns the export;
/// fails as archive() does, or with exportNotWritten (detail: the path, " – " and
/// OutputTarget::describeError()).
[[nodiscard]] Result<Written> writeFile(const QString &path, const QList<CardStyle> &cards,
                                        const QString &password = {});

/// What the command line and the window write: checks `path` (OutputTarget::refusal(), before
/// anything is made), makes archive(), then writes it with OutputTarget::write(), never over a
/// folder, a device or the cards.json of `dataDirectory`. Returns the export; fails as archive()
/// does, or with outputRefused, its detail the sentence of OutputTarget.
[[nodiscard]] Result<Written> writeTo(const QString &path, const QList<CardStyle> &cards, const QString &password,
                                      const QString &dataDirectory);

/// The Romanian summary of an export to `path`, for example "2 carduri exportate în „carduri.zip”.",
/// followed by a sentence for each card left out ("„Bibliotecă” nu are cod; nu a fost exportat."),
/// one saying what Catima does not keep when a card loses it, and one for unreadable logos.
[[nodiscard]] QString summary(const Written &written, const QString &path);

} // namespace CatimaExport

} // namespace tessera
