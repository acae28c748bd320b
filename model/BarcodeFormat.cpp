// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/BarcodeFormat.h"

namespace tessera {

namespace BarcodeFormats {

QString rawValue(BarcodeFormat format)
{
    switch (format) {
    case BarcodeFormat::qr:
        return QStringLiteral("PKBarcodeFormatQR");
    case BarcodeFormat::pdf417:
        return QStringLiteral("PKBarcodeFormatPDF417");
    case BarcodeFormat::aztec:
        return QStringLiteral("PKBarcodeFormatAztec");
    case BarcodeFormat::code128:
        return QStringLiteral("PKBarcodeFormatCode128");
    }
    Q_UNREACHABLE();
    return {};
}

std::optional<BarcodeFormat> fromRawValue(QAnyStringView text)
{
    for (BarcodeFormat format : allCases) {
        if (QAnyStringView::compare(text, rawValue(format)) == 0)
            return format;
    }
    return std::nullopt;
}

QString shortName(BarcodeFormat format)
{
    switch (format) {
    case BarcodeFormat::qr:
        return QStringLiteral("qr");
    case BarcodeFormat::pdf417:
        return QStringLiteral("pdf417");
    case BarcodeFormat::aztec:
        return QStringLiteral("aztec");
    case BarcodeFormat::code128:
        return QStringLiteral("code128");
    }
    Q_UNREACHABLE();
    return {};
}

std::optional<BarcodeFormat> fromShortName(QStringView text)
{
    for (BarcodeFormat format : allCases) {
        if (text.compare(shortName(format), Qt::CaseInsensitive) == 0)
            return format;
    }
    return std::nullopt;
}

} // namespace BarcodeFormats

} // namespace tessera
