// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/CardStyle.h"
#include "services/importing/ImportFile.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <variant>

namespace tessera {

/// Catima's share links: one card in a link that Catima on a phone opens, or reads from a QR code,
/// with no network in between. The link is "https://catima.app/share#" and key=value pairs joined
/// by "&": each value encoded once as a form value (space as "+"), then the whole fragment
/// percent-encoded once more, as Android's Uri.Builder does. Older links put the pairs in the
/// query, and other hosts: thelastproject.github.io/Catima/share and
/// brarcher.github.io/loyalty-card-locker/share.
namespace CatimaShareLink {

/// Returns the link of `card`, with the fields of a Catima export (CatimaExport::csv): store (the
/// title, else the organisation, else the barcode value), note (the organisation), cardid (the
/// barcode value), barcodetype, barcodeencoding and headercolor. Returns nullopt when the card has
/// no barcode value: Catima keeps no card without a number.
[[nodiscard]] std::optional<QString> link(const CardStyle &card);

/// The Romanian sentence that says why a card without a barcode value has no link.
[[nodiscard]] QString noLinkReason();

/// True when `text` is a link on one of the hosts and paths that Catima takes (http or https, a
/// trailing slash allowed), whatever its parameters.
[[nodiscard]] bool isShareLink(QStringView text);

/// Reads a share link as Catima does, parameters of the query first and those of the fragment over
/// them, and makes its card by the rules of a Catima export (CatimaImport::read). Refuses a text that
/// is no share link (notShareLink), a parameter without a value (shareLinkValueMissing), a value that
/// is not form-encoded (shareLinkBadEncoding) and a link without store, note or cardid
/// (shareLinkFieldMissing), each detail naming the parameter.
[[nodiscard]] std::variant<ImportFile::Contents, ImportFile::Refusal> read(QStringView text);

} // namespace CatimaShareLink

} // namespace tessera
