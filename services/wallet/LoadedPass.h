// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace tessera {

/// The barcode a pass shows: the first entry of "barcodes" (or the older single "barcode").
struct PassBarcode
{
    QString message;
    QString format; ///< for example "PKBarcodeFormatQR"
    QString messageEncoding; ///< for example "iso-8859-1"
    QString altText; ///< empty when the pass gives none
};

/// One field on the back of a pass; a number or a flag as value is kept as its text.
struct PassField
{
    QString key;
    QString label;
    QString value;
};

/// A pass archive that the loader accepted: every check passed, nothing below is a guess.
struct LoadedPass
{
    QByteArray archive; ///< the archive bytes exactly as loaded
    QMap<QString, QByteArray> files; ///< every file of the archive by name
    QJsonObject passJson; ///< pass.json as parsed
    QString passTypeIdentifier;
    QString serialNumber;
    QString teamIdentifier;
    QString organizationName;
    QString description;
    QString style; ///< "boardingPass", "coupon", "eventTicket", "generic" or "storeCard"
    std::optional<PassBarcode> barcode;
    QList<PassField> backFields;
    QDateTime signingTime; ///< the signer's signing time, in UTC
};

} // namespace tessera
