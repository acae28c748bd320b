// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/importing/CatimaImport.h"

#include "model/Color.h"
#include "services/importing/Csv.h"

#include <QHash>

#include <cmath>

namespace tessera {

namespace CatimaImport {
namespace {

/// The records of one section: the lines between two empty lines.
using Section = QList<QStringList>;

QList<Section> sections(const QList<QStringList> &records)
{
    QList<Section> result{Section{}};
    for (const QStringList &record : records) {
        if (record.isEmpty()) {
            if (!result.last().isEmpty())
                result.append(Section{});
            continue;
        }
        result.last().append(record);
    }
    if (result.last().isEmpty())
        result.removeLast();
    return result;
}

double linear(int byte)
{
    const double c = byte / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

std::optional<BarcodeFormat> walletFormat(const QString &type)
{
    if (type == u"QR_CODE")
        return BarcodeFormat::qr;
    if (type == u"AZTEC")
        return BarcodeFormat::aztec;
    if (type == u"PDF_417")
        return BarcodeFormat::pdf417;
    if (type == u"CODE_128")
        return BarcodeFormat::code128;
    return std::nullopt;
}

bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isAsciiSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool isZeroOrEmpty(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return true;
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    return ok && value == 0;
}

} // namespace

std::optional<QString> headerColorHex(QStringView text)
{
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    if (!ok || value < INT32_MIN || value > UINT32_MAX)
        return std::nullopt;
    const quint32 rgb = quint32(value) & 0xFFFFFF;
    return Color{((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, 1.0}.toHex();
}

QString contrastingTextHex(const QString &backgroundHex)
{
    const Color color = Color::fromHex(backgroundHex);
    const double luminance = 0.2126 * linear(Color::toByte(color.red)) + 0.7152 * linear(Color::toByte(color.green))
        + 0.0722 * linear(Color::toByte(color.blue));
    return luminance > 0.179 ? QStringLiteral("#000000") : QStringLiteral("#FFFFFF");
}

int formatVersion(QByteArrayView csv)
{
    if (csv.startsWith("\xEF\xBB\xBF"))
        csv = csv.sliced(3);
    // As Catima reads it: up to five digits followed by white space are the version; anything
    // else (a header line, an empty file) is version 1, which had no version line.
    qsizetype digits = 0;
    while (digits < csv.size() && digits < 6 && isAsciiDigit(csv.at(digits)))
        ++digits;
    if (digits == 0 || digits > 5 || digits == csv.size() || !isAsciiSpace(csv.at(digits)))
        return 1;
    return csv.first(digits).toInt();
}

bool looksLikeCsv(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    const qsizetype end = bytes.indexOf('\n');
    const QByteArrayView firstLine = bytes.first(end < 0 ? bytes.size() : end).trimmed();
    if (!firstLine.isEmpty() && std::all_of(firstLine.begin(), firstLine.end(), isAsciiDigit))
        return true;
    const QList<QByteArray> fields = firstLine.toByteArray().split(',');
    return std::any_of(fields.begin(), fields.end(), [](const QByteArray &field) {
        const QByteArray name = field.trimmed();
        return name == "_id" || name == "\"_id\"";
    });
}

Result<Cards> read(QByteArrayView csv, const IconSource &icon)
{
    auto parsed = Csv::parse(csv);
    if (auto *failure = std::get_if<Failure>(&parsed))
        return *failure;
    const QList<QStringList> &records = std::get<QList<QStringList>>(parsed);

    Cards result;
    Section cards;
    const int version = formatVersion(csv);
    if (version == 1) {
        // One table: its header, then a card per row.
        for (const QStringList &record : records) {
            if (!record.isEmpty())
                cards.append(record);
        }
    } else if (version == 2) {
        const QList<Section> parts = sections(records);
        if (parts.isEmpty() || parts.first().size() != 1 || parts.first().first().size() != 1)
            return Failure{FailureReason::catimaVersionMissing, {}};
        // After the version: the groups ("_id"), the cards, the links ("cardId,groupId"), each
        // found by its header; a section that is missing holds nothing.
        for (qsizetype i = 1; i < parts.size(); ++i) {
            const QStringList &header = parts.at(i).first();
            if (header == QStringList{QStringLiteral("_id")})
                result.counts.groups += int(parts.at(i).size() - 1);
            else if (header.contains(QStringLiteral("store")) && cards.isEmpty())
                cards = parts.at(i);
        }
    } else {
        return Failure{FailureReason::catimaVersionUnknown, QString::number(version)};
    }
    if (cards.isEmpty())
        return Failure{FailureReason::cardTableMissing, {}};

    QHash<QString, qsizetype> column;
    const QStringList &header = cards.first();
    for (qsizetype i = 0; i < header.size(); ++i)
        column.insert(header.at(i).trimmed(), i);
    for (const char *required : {"_id", "store", "cardid"}) {
        if (!column.contains(QLatin1StringView(required)))
            return Failure{FailureReason::cardColumnMissing, QLatin1StringView(required).toString()};
    }

    for (qsizetype row = 1; row < cards.size(); ++row) {
        const QStringList &fields = cards.at(row);
        const auto value = [&](const char *name) {
            const qsizetype index = column.value(QLatin1StringView(name), -1);
            return index >= 0 && index < fields.size() ? fields.at(index) : QString();
        };
        CardStyle card;
        card.title = value("store");
        card.organizationName.clear();
        const QString barcodeId = value("barcodeid");
        card.barcodeValue = barcodeId.isEmpty() ? value("cardid") : barcodeId;
        // No type: Catima shows the number as text; here it becomes a Code 128 barcode.
        const auto format = walletFormat(value("barcodetype").trimmed());
        card.barcodeFormat = format.value_or(BarcodeFormat::code128);
        if (!format && !card.barcodeValue.isEmpty())
            ++result.counts.convertedFormats;
        card.backgroundColorHex = headerColorHex(value("headercolor")).value_or(card.backgroundColorHex);
        card.backgroundColorHex2 = card.backgroundColorHex;
        card.useGradient = false;
        card.foregroundColorHex = contrastingTextHex(card.backgroundColorHex);
        card.labelColorHex = card.foregroundColorHex;
        if (icon)
            card.logoImageData = icon(value("_id").trimmed());

        if (!value("note").isEmpty())
            ++result.counts.notes;
        if (!isZeroOrEmpty(value("balance")))
            ++result.counts.balances;
        result.counts.dates += int(!value("validfrom").trimmed().isEmpty()) + int(!value("expiry").trimmed().isEmpty());
        if (!isZeroOrEmpty(value("starstatus")))
            ++result.counts.stars;
        if (!isZeroOrEmpty(value("archive")))
            ++result.counts.archived;
        result.cards.append(std::move(card));
    }
    return result;
}

} // namespace CatimaImport

} // namespace tessera
