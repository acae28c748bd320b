// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// Fuzzes what an import reads from outside: the CSV reader, the Catima mapping, the mapping of a
// pass.json to a card, the pass colour reader, the logo check, and a whole file read by its content
// (ZIP reading under limits, passwords, bundles).
#include "services/errors/FailureText.h"
#include "services/importing/CardImport.h"
#include "services/importing/CatimaImport.h"
#include "services/importing/Csv.h"
#include "services/importing/ImportFile.h"
#include "services/importing/LogoCheck.h"
#include "services/importing/PassToCard.h"

#include <QByteArray>

#include <cstdlib>
#include <variant>

using namespace tessera;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));

    const auto records = Csv::parse(input);
    if (const auto *parsed = std::get_if<QList<QStringList>>(&records)) {
        // What the reader read, written again, reads the same.
        QByteArray written;
        bool writable = true;
        for (const QStringList &record : *parsed) {
            // A record of one empty field and an empty line are written alike; skip them.
            if (record.isEmpty() || (record.size() == 1 && record.first().isEmpty())) {
                writable = false;
                break;
            }
            written += Csv::record(record);
        }
        if (writable) {
            const auto again = Csv::parse(written);
            if (!std::holds_alternative<QList<QStringList>>(again) || std::get<QList<QStringList>>(again) != *parsed)
                std::abort();
        }
    } else if (failureMessage(std::get<Failure>(records)).isEmpty()) {
        std::abort();
    }

    const auto catima = CatimaImport::read(input, [](const QString &) { return std::optional<QByteArray>(); });
    if (const auto *cards = std::get_if<CatimaImport::Cards>(&catima)) {
        for (const CardStyle &card : cards->cards) {
            if (card.backgroundColorHex.size() != 7 || card.backgroundColorHex != card.backgroundColorHex2)
                std::abort();
        }
    }

    const auto card = PassToCard::card(input);
    if (const auto *mapped = std::get_if<PassToCard::Mapped>(&card)) {
        if (mapped->card.useGradient || mapped->card.backgroundColorHex.size() != 7
            || !mapped->card.title.isValidUtf16() || !mapped->card.barcodeValue.isValidUtf16())
            std::abort();
    }
    if (const auto hex = PassToCard::colorHex(QString::fromUtf8(input)); hex && hex->size() != 7)
        std::abort();

    // A logo that is kept is a picture within the limits; one that is not says why.
    const LogoCheck::Result logo = LogoCheck::check(input);
    if (logo.kept() ? (!logo.size.isValid() || logo.size.width() > LogoCheck::maxSide
                       || logo.size.height() > LogoCheck::maxSide)
                    : logo.reason.isEmpty())
        std::abort();

    const auto read = ImportFile::read(input, QStringLiteral("parolă"));
    if (const auto *refusal = std::get_if<ImportFile::Refusal>(&read);
        refusal && CardImport::refusalText(*refusal).isEmpty())
        std::abort();
    return 0;
}
