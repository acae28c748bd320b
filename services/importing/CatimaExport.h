#pragma once

#include "model/CardStyle.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <variant>

namespace tessera {

/// Writes cards as an export that Catima imports: a ZIP with catima.csv (format version 2) and the
/// logos as card_<_id>_icon.png.
namespace CatimaExport {

/// What an export wrote.
struct Written
{
    QByteArray archive; ///< the ZIP bytes
    int cards = 0;
    int logos = 0; ///< logos written
    int unreadableLogos = 0; ///< logos that are not pictures Qt can read, left out
};

/// Returns catima.csv for `cards`: the version line, an empty group table, one card row per card in
/// list order with "_id" counting from 1 (store = title, note = organisation, cardid = barcode
/// value, the wallet symbology's Catima name, headercolor = signed 0xFF000000 | background, the rest
/// empty or 0), and an empty table of links; every line ends in CRLF.
[[nodiscard]] QByteArray csv(const QList<CardStyle> &cards);

/// Returns the Catima name of a format: "QR_CODE", "AZTEC", "PDF_417" or "CODE_128".
[[nodiscard]] QString catimaFormatName(BarcodeFormat format);

/// Makes the whole ZIP. Logos that are not PNG are converted to PNG. With a `password`, every entry
/// is encrypted with WinZip AES-256, as Catima encrypts its own exports. Returns a Romanian message
/// when the archive cannot be written.
[[nodiscard]] std::variant<Written, QString> archive(const QList<CardStyle> &cards, const QString &password = {});

/// archive(), then the file at `path` is replaced atomically (DurableFile). Returns the export, or a
/// Romanian message naming the reason.
[[nodiscard]] std::variant<Written, QString> writeFile(const QString &path, const QList<CardStyle> &cards,
                                                       const QString &password = {});

/// The Romanian summary of an export to `path`, for example "2 carduri exportate în „carduri.zip”."
[[nodiscard]] QString summary(const Written &written, const QString &path);

} // namespace CatimaExport

} // namespace tessera
