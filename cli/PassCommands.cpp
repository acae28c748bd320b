// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/PassCommands.h"

#include "cli/CliError_p.h"
#include "cli/CommandContext_p.h"
#include "cli/CommandLine.h"
#include "cli/CommandTable.h"
#include "cli/InputFile_p.h"
#include "cli/WalletCommands.h"
#include "model/OutputTarget.h"
#include "services/errors/ErrorDescription.h"
#include "services/errors/TerminalText.h"
#include "services/scanner/BarcodeScanner.h"
#include "services/scanner/PictureDecoding.h"
#include "services/signing/DevelopmentIdentifiers.h"
#include "services/signing/PassBuild.h"
#include "services/signing/SigningSession.h"
#include "services/tasks/WaitForTask.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace tessera {

namespace PassCommands {
namespace {

// Runs a service task to its end; its failures become the command's one-line message.
template <typename T> T finish(QCoro::Task<T> task)
{
    try {
        return waitForTask(std::move(task));
    } catch (const CliError &) {
        throw;
    } catch (...) {
        throw CliError{exitFailed, errorDetail(std::current_exception())};
    }
}

// The text as a JSON string literal, escaped as QJsonDocument escapes it, and DEL and the C1
// controls, which JSON lets through but a terminal may act on, as \u escapes too.
QString jsonString(const QString &text)
{
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    QString literal;
    for (const QChar c : QString::fromUtf8(array.sliced(1, array.size() - 2))) {
        if (c.unicode() >= 0x7f && c.unicode() <= 0x9f)
            literal += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            literal += c;
    }
    return literal;
}

// Says on standard error, once a pass was signed and kept, that it holds a development
// identifier although a remote service signed it: no wallet will accept it. A notice, not a
// failure; nothing is said when nothing was signed.
void noteDevelopmentIdentifiers(CommandContext &context)
{
    const QString warning = DevelopmentIdentifiers::configuredWarning();
    if (!warning.isEmpty())
        context.err() << warning << Qt::endl;
}

} // namespace

QList<Command> commands()
{
    return commandsFromTable({
        {QStringLiteral("pass"), pass},
        {QStringLiteral("scan"), scan},
        {QStringLiteral("wallet"), wallet},
    });
}

void pass(CommandContext &context)
{
    const QString usage = QStringLiteral("tessera pass ID -o FIȘIER.pkpass");
    context.expectArguments(1, usage);
    if (!context.parser().isSet(QStringLiteral("output")))
        throw CliError{exitUsage, QStringLiteral("Folosire: %1").arg(usage)};
    const QString output = context.parser().value(QStringLiteral("output"));
    if (output.isEmpty())
        throw CliError{exitUsage, QStringLiteral("Folosire: %1").arg(usage)};
    const CardStyle card = context.storedCard(context.arguments().at(0));
    const auto failed = [](const QString &reason) {
        return CliError{exitFailed,
                        withoutTerminalControls(QStringLiteral("Pass-ul nu a fost scris: %1.").arg(reason))};
    };
    // Nothing is signed for a file that could not be written.
    if (const QString refused = OutputTarget::refusal(output, context.dataDirectory()); !refused.isEmpty())
        throw failed(refused);
    SigningSession signing;
    const QByteArray archive = finish(PassBuilder::build(card, signing));
    if (const QString error = OutputTarget::write(output, archive, 0644, context.dataDirectory()); !error.isEmpty())
        throw failed(error);
    noteDevelopmentIdentifiers(context);
}

void scan(CommandContext &context)
{
    context.expectArguments(1, QStringLiteral("tessera scan POZĂ [--apply ID]"));
    std::optional<CardStyle> card;
    if (context.parser().isSet(QStringLiteral("apply")))
        card = context.storedCard(context.parser().value(QStringLiteral("apply")));
    const QString path = context.arguments().at(0);
    const QImage picture = decodePicture(readInputFile(path, QStringLiteral("Poza „%1” nu poate fi citită: %2.")));
    if (picture.isNull())
        throw CliError{exitFailed,
                       withoutTerminalControls(
                           QStringLiteral("Fișierul „%1” nu este o poză pe care Tessera o poate citi.").arg(path))};
    const auto result = finish(BarcodeScanner::scan(picture));
    if (!result)
        throw CliError{exitFailed, QStringLiteral("Nu am putut citi niciun cod de bare din poza asta.")};
    if (card) {
        card->barcodeValue = result->value;
        card->barcodeFormat = result->format;
        context.store().upsert(*card);
        context.requireSaved();
    }
    context.out() << QStringLiteral("{\"value\":%1,\"format\":%2}")
                         .arg(jsonString(result->value), jsonString(BarcodeFormats::rawValue(result->format)))
                  << '\n';
}

void wallet(CommandContext &context)
{
    const QStringList &arguments = context.arguments();
    const QString action = arguments.value(0);
    if (action == QLatin1StringView("add")) {
        context.expectArguments(2, QStringLiteral("tessera wallet add ID"));
        const CardStyle card = context.storedCard(arguments.at(1));
        SigningSession signing;
        WalletService::Options options;
        options.signing = &signing;
        context.out() << finish(WalletCommands::add(card, context.dataDirectory(), std::move(options)));
        context.out().flush();
        noteDevelopmentIdentifiers(context);
    } else if (action == QLatin1StringView("list")) {
        context.expectArguments(1, QStringLiteral("tessera wallet list"));
        context.out() << WalletCommands::list(context.dataDirectory());
    } else if (action == QLatin1StringView("check")) {
        context.expectArguments(2, QStringLiteral("tessera wallet check FIȘIER.pkpass"));
        context.out() << WalletCommands::check(arguments.at(1));
    } else {
        throw CliError{exitUsage, QStringLiteral("Folosire: tessera wallet add ID | list | check FIȘIER.pkpass")};
    }
}

} // namespace PassCommands

} // namespace tessera
