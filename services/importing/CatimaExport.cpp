// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/importing/CatimaExport.h"

#include "model/Color.h"
#include "model/DurableFile.h"
#include "model/OutputTarget.h"
#include "pass/PassJson.h"
#include "services/importing/CatimaImport.h"
#include "services/importing/Csv.h"
#include "services/importing/ImportCounts.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>

#include <zip.h>

namespace tessera {

namespace CatimaExport {
namespace {

bool sameColour(const QString &a, const QString &b)
{
    return Color::fromHex(a).toHex() == Color::fromHex(b).toHex();
}

/// True when the card has what Catima has no place for: a second background, or text and label
/// colours other than the black or white that an import of the export gives back.
bool losesStyle(const CardStyle &card)
{
    const QString text = CatimaImport::contrastingTextHex(card.backgroundColorHex);
    return !sameColour(card.backgroundColorHex2, card.backgroundColorHex) || !sameColour(card.foregroundColorHex, text)
        || !sameColour(card.labelColorHex, text);
}

/// The name a summary gives a card that was left out.
QString summaryName(const CardStyle &card)
{
    const QString name = !card.title.trimmed().isEmpty() ? card.title : card.organizationName;
    return name.trimmed().isEmpty() ? QString() : QStringLiteral("„%1”").arg(name);
}

/// Returns the logo as PNG bytes: unchanged when it is a PNG, converted otherwise; empty when Qt
/// cannot read it.
QByteArray pngLogo(const QByteArray &bytes)
{
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return bytes;
    const QImage image = QImage::fromData(bytes);
    if (image.isNull())
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return {};
    return png;
}

/// Adds one entry to `zip`; the bytes must live until the archive is closed.
bool addEntry(zip_t *zip, const QString &name, const QByteArray &bytes, const QByteArray &password)
{
    zip_source_t *source = zip_source_buffer(zip, bytes.constData(), zip_uint64_t(bytes.size()), 0);
    if (!source)
        return false;
    const zip_int64_t index = zip_file_add(zip, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        return false;
    }
    if (zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 6) != 0)
        return false;
    return password.isEmpty()
        || zip_file_set_encryption(zip, zip_uint64_t(index), ZIP_EM_AES_256, password.constData()) == 0;
}

} // namespace

const QStringList &cardColumns()
{
    static const QStringList columns{
        QStringLiteral("_id"),         QStringLiteral("store"),           QStringLiteral("note"),
        QStringLiteral("validfrom"),   QStringLiteral("expiry"),          QStringLiteral("balance"),
        QStringLiteral("balancetype"), QStringLiteral("cardid"),          QStringLiteral("barcodeid"),
        QStringLiteral("barcodetype"), QStringLiteral("barcodeencoding"), QStringLiteral("headercolor"),
        QStringLiteral("starstatus"),  QStringLiteral("lastused"),        QStringLiteral("archive"),
    };
    return columns;
}

qint32 headerColor(const QString &backgroundHex)
{
    const Color color = Color::fromHex(backgroundHex);
    const quint32 rgb = quint32(Color::toByte(color.red)) << 16 | quint32(Color::toByte(color.green)) << 8
        | quint32(Color::toByte(color.blue));
    return qint32(0xFF000000u | rgb);
}

QString catimaFormatName(BarcodeFormat format)
{
    switch (format) {
    case BarcodeFormat::qr:
        return QStringLiteral("QR_CODE");
    case BarcodeFormat::aztec:
        return QStringLiteral("AZTEC");
    case BarcodeFormat::pdf417:
        return QStringLiteral("PDF_417");
    case BarcodeFormat::code128:
        return QStringLiteral("CODE_128");
    }
    return QStringLiteral("CODE_128");
}

bool isExportable(const CardStyle &card)
{
    return !card.barcodeValue.isEmpty();
}

QString storeName(const CardStyle &card)
{
    if (!card.title.trimmed().isEmpty())
        return card.title;
    if (!card.organizationName.trimmed().isEmpty())
        return card.organizationName;
    return card.barcodeValue;
}

QByteArray csv(const QList<CardStyle> &cards)
{
    QByteArray text = "2\r\n\r\n_id\r\n\r\n";
    text += Csv::record(cardColumns());
    int id = 0;
    for (const CardStyle &card : cards) {
        if (!isExportable(card))
            continue;
        ++id;
        text += Csv::record({
            QString::number(id),
            storeName(card),
            card.organizationName,
            QString(),
            QString(),
            QStringLiteral("0"),
            QString(),
            card.barcodeValue,
            QString(),
            catimaFormatName(card.barcodeFormat),
            // The pass's message encoding follows the same rule; Catima spells the names in capitals.
            pass::barcodeMessageEncoding(card.barcodeValue).toUpper(),
            QString::number(headerColor(card.backgroundColorHex)),
            QStringLiteral("0"),
            QStringLiteral("0"),
            QStringLiteral("0"),
        });
    }
    text += "\r\ncardId,groupId\r\n";
    return text;
}

Result<Written> archive(const QList<CardStyle> &cards, const QString &password)
{
    Written written;
    // Every buffer handed to libzip stays alive until zip_close() has read it.
    QList<QByteArray> contents;
    contents.reserve(cards.size() + 1);
    contents.append(csv(cards));

    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t *zip = buffer ? zip_open_from_source(buffer, ZIP_TRUNCATE, &error) : nullptr;
    if (!zip) {
        if (buffer)
            zip_source_free(buffer);
        const QString message = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        return Failure{FailureReason::exportNotMade, message};
    }
    zip_error_fini(&error);
    zip_source_keep(buffer);
    // The entry that could not be added (none when the archive could not be finished), and libzip's message.
    const auto fail = [&](const QString &entry) {
        const QString message = QString::fromUtf8(zip_strerror(zip));
        const Failure failure = entry.isEmpty()
            ? Failure{FailureReason::exportNotFinished, message}
            : Failure{FailureReason::exportEntryNotAdded, QStringLiteral("%1 (%2)").arg(entry, message)};
        zip_discard(zip);
        zip_source_free(buffer);
        return failure;
    };

    const QByteArray secret = password.toUtf8();
    if (!addEntry(zip, QStringLiteral("catima.csv"), contents.first(), secret))
        return fail(QStringLiteral("catima.csv"));
    for (const CardStyle &card : cards) {
        if (!isExportable(card)) {
            written.withoutBarcode.append(summaryName(card));
            continue;
        }
        // The same "_id" as the card's row of catima.csv.
        const int id = ++written.cards;
        if (losesStyle(card))
            ++written.restyled;
        if (!card.logoImageData)
            continue;
        QByteArray png = pngLogo(*card.logoImageData);
        if (png.isEmpty()) {
            ++written.unreadableLogos;
            continue;
        }
        contents.append(std::move(png));
        const QString name = QStringLiteral("card_%1_icon.png").arg(id);
        if (!addEntry(zip, name, contents.last(), secret))
            return fail(name);
        ++written.logos;
    }
    if (zip_close(zip) != 0)
        return fail({});

    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_stat(buffer, &stat) != 0 || zip_source_open(buffer) != 0) {
        zip_source_free(buffer);
        return Failure{FailureReason::exportNotReadBack, {}};
    }
    written.archive.resize(qsizetype(stat.size));
    const zip_int64_t read = zip_source_read(buffer, written.archive.data(), stat.size);
    zip_source_close(buffer);
    zip_source_free(buffer);
    if (read != zip_int64_t(stat.size))
        return Failure{FailureReason::exportNotReadBack, {}};
    return written;
}

Result<Written> writeFile(const QString &path, const QList<CardStyle> &cards, const QString &password)
{
    auto made = archive(cards, password);
    if (std::holds_alternative<Failure>(made))
        return made;
    const Written &written = std::get<Written>(made);
    if (const int error = DurableFile::replace(path, written.archive, 0600); error != 0)
        return Failure{FailureReason::exportNotWritten,
                       path + QStringLiteral(" – ") + OutputTarget::describeError(path, error)};
    return made;
}

Result<Written> writeTo(const QString &path, const QList<CardStyle> &cards, const QString &password,
                        const QString &dataDirectory)
{
    // Checked before the archive is made, and again as it is written.
    if (QString refused = OutputTarget::refusal(path, dataDirectory); !refused.isEmpty())
        return Failure{FailureReason::outputRefused, refused};
    auto made = archive(cards, password);
    if (const auto *written = std::get_if<Written>(&made)) {
        if (QString failure = OutputTarget::write(path, written->archive, 0600, dataDirectory); !failure.isEmpty())
            return Failure{FailureReason::outputRefused, failure};
    }
    return made;
}

QString summary(const Written &written, const QString &path)
{
    QString text = (written.cards == 1 ? QStringLiteral("1 card exportat")
                                       : romanianCount(written.cards, {}, QStringLiteral("carduri exportate")))
        + QStringLiteral(" în „%1”.").arg(QFileInfo(path).fileName());
    for (const QString &name : written.withoutBarcode) {
        text += u' ' + (name.isEmpty() ? QStringLiteral("Un card fără nume") : name)
            + QStringLiteral(" nu are cod; nu a fost exportat.");
    }
    if (written.restyled > 0)
        text += QStringLiteral(" Catima nu păstrează al doilea fundal, gradientul și culorile textului și ale "
                               "etichetelor.");
    if (written.unreadableLogos > 0)
        text += u' '
            + (written.unreadableLogos == 1
                   ? QStringLiteral("1 logo nu este o imagine lizibilă și a rămas pe dinafară.")
                   : romanianCount(written.unreadableLogos, {}, QStringLiteral("logouri nu sunt imagini lizibile"))
                       + QStringLiteral(" și au rămas pe dinafară."));
    return text;
}

} // namespace CatimaExport

} // namespace tessera
