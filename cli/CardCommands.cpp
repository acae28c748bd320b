#include "cli/CardCommands.h"

#include "cli/CardFieldOptions_p.h"
#include "cli/CliError_p.h"
#include "cli/CommandContext_p.h"
#include "cli/CommandLine.h"
#include "model/CardJson.h"

namespace tessera {

namespace CardCommands {
namespace {

QString padded(const QString &text, qsizetype width)
{
    return text + QString(width - text.size(), u' ');
}

void printTable(QTextStream &out, const QList<QStringList> &rows)
{
    QList<qsizetype> widths(rows.first().size(), 0);
    for (const QStringList &row : rows) {
        for (qsizetype i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], row[i].size());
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
        rows.append({oneLine(card.title), oneLine(card.organizationName), BarcodeFormats::shortName(card.barcodeFormat),
                     oneLine(card.barcodeValue), card.idText()});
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
    context.expectArguments(1, QStringLiteral("tessera edit ID [câmpuri]"));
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
