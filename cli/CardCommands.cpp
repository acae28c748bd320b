// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/CardCommands.h"

#include "cli/CardFieldOptions_p.h"
#include "cli/CliError_p.h"
#include "cli/CommandContext_p.h"
#include "cli/CommandLine.h"
#include "cli/DisplayWidth_p.h"
#include "model/CardJson.h"

namespace tessera {

namespace CardCommands {
namespace {

// The widest a title, an organisation and a code are shown in the table, in terminal columns:
// one boarding pass's code would otherwise make every line hundreds of columns long.
constexpr int titleColumns = 32;
constexpr int organizationColumns = 24;
constexpr int codeColumns = 24;

// Pads by the columns the text takes on a terminal, not by its characters: an emoji or a CJK
// character takes two, a combining mark none.
QString padded(const QString &text, int width)
{
    return text + QString(std::max(0, width - displayWidth(text)), u' ');
}

void printTable(QTextStream &out, const QList<QStringList> &rows)
{
    QList<int> widths(rows.first().size(), 0);
    for (const QStringList &row : rows) {
        for (qsizetype i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], displayWidth(row[i]));
    }
    for (const QStringList &row : rows) {
        QString line;
        for (qsizetype i = 0; i < row.size(); ++i)
            line += i + 1 == row.size() ? row[i] : padded(row[i], widths[i]) + QStringLiteral("  ");
        out << line << '\n';
    }
}

// Keeps control characters of user texts out of the table layout.
QString oneLine(QString text)
{
    for (QChar &c : text) {
        if (c.category() == QChar::Other_Control)
            c = u' ';
    }
    return text;
}

} // namespace

void list(CommandContext &context)
{
    context.expectArguments(0, QStringLiteral("tessera list [--json]"));
    const QList<CardStyle> &cards = context.store().cards();
    if (context.parser().isSet(QStringLiteral("json"))) {
        context.out() << QString::fromUtf8(*CardJson::encodeList(cards)) << '\n';
        return;
    }
    if (cards.isEmpty()) {
        context.out() << QStringLiteral("Niciun card încă.") << '\n';
        return;
    }
    QList<QStringList> rows{{QStringLiteral("Titlu"), QStringLiteral("Organizație"), QStringLiteral("Format"),
                             QStringLiteral("Cod"), QStringLiteral("Id")}};
    for (const CardStyle &card : cards) {
        rows.append({shortened(oneLine(card.title), titleColumns),
                     shortened(oneLine(card.organizationName), organizationColumns),
                     BarcodeFormats::shortName(card.barcodeFormat), shortened(oneLine(card.barcodeValue), codeColumns),
                     card.idText()});
    }
    printTable(context.out(), rows);
}

void show(CommandContext &context)
{
    context.expectArguments(1, QStringLiteral("tessera show ID"));
    const CardStyle card = context.storedCard(context.arguments().at(0));
    const auto json = CardJson::encode(card);
    if (!json)
        throw CliError{exitFailed, QStringLiteral("Cardul nu poate fi scris ca JSON.")};
    context.out() << QString::fromUtf8(*json) << '\n';
}

void add(CommandContext &context)
{
    context.expectArguments(0, QStringLiteral("tessera add [câmpuri]"));
    CardStyle card;
    CardFieldOptions::apply(context.parser(), card);
    context.store().upsert(card);
    context.requireSaved();
    context.out() << card.idText() << '\n';
}

void edit(CommandContext &context)
{
    context.expectArguments(1, QStringLiteral("tessera edit ID câmpuri"));
    // Saving the card unchanged would say nothing of the fields the person meant to give.
    if (!CardFieldOptions::anyGiven(context.parser()))
        throw CliError{exitUsage, QStringLiteral("Nu ați dat niciun câmp de schimbat. Vezi tessera edit --help.")};
    CardStyle card = context.storedCard(context.arguments().at(0));
    CardFieldOptions::apply(context.parser(), card);
    context.store().upsert(card);
    context.requireSaved();
}

void remove(CommandContext &context)
{
    context.expectArguments(1, QStringLiteral("tessera delete ID"));
    const CardStyle card = context.storedCard(context.arguments().at(0));
    context.store().deleteCard(card);
    context.requireSaved();
}

} // namespace CardCommands

} // namespace tessera
