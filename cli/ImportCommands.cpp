// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/ImportCommands.h"

#include "cli/CliError_p.h"
#include "cli/CommandContext_p.h"
#include "cli/CommandLine.h"
#include "cli/CommandTable.h"
#include "cli/PasswordInput_p.h"
#include "services/errors/FailureText.h"
#include "services/errors/TerminalText.h"
#include "services/importing/CardImport.h"
#include "services/importing/CatimaExport.h"

#include <QFileInfo>

#include <algorithm>

namespace tessera {

namespace ImportCommands {
namespace {

QString oneLine(const QString &text)
{
    return withoutTerminalControls(text).simplified();
}

// The password of --password or --password-file, or nullopt when neither is given. One given with
// --password stands in the process list, where every user of the machine can read it.
std::optional<QString> givenPassword(CommandContext &context)
{
    const QCommandLineParser &parser = context.parser();
    const bool inArguments = parser.isSet(QStringLiteral("password"));
    const bool inFile = parser.isSet(QStringLiteral("password-file"));
    if (inArguments && inFile)
        throw CliError{exitUsage, QStringLiteral("--password și --password-file nu pot fi folosite împreună.")};
    if (inFile)
        return PasswordInput::fromFile(parser.value(QStringLiteral("password-file")));
    if (!inArguments)
        return std::nullopt;
    const QString password = parser.value(QStringLiteral("password"));
    if (password.isEmpty())
        return password;
    context.err() << QStringLiteral("avertisment: parola dată cu --password se vede în lista proceselor, pentru "
                                    "toți utilizatorii calculatorului; folosiți --password-file.")
                  << '\n';
    context.err().flush();
    return password;
}

bool needsPassword(const CardImport::FileResult &file)
{
    const auto *refusal = std::get_if<ImportFile::Refusal>(&file.contents);
    return refusal && refusal->needsPassword;
}

// Asks at the terminal for the password of the files that need one, and reads them again with it.
// Returns the password, empty when none was typed.
QString askAndReadAgain(QList<CardImport::FileResult> &files)
{
    const auto locked = std::find_if(files.cbegin(), files.cend(), needsPassword);
    const bool several = std::count_if(files.cbegin(), files.cend(), needsPassword) > 1;
    const QString prompt = several
        ? QStringLiteral("Parola arhivelor criptate: ")
        : QStringLiteral("Parola arhivei „%1”: ").arg(withoutTerminalControls(QFileInfo(locked->path).fileName()));
    const QString password = PasswordInput::ask(prompt).value_or(QString());
    if (password.isEmpty())
        return {};
    for (CardImport::FileResult &file : files) {
        if (needsPassword(file))
            file = CardImport::readFiles({file.path}, password).constFirst();
    }
    return password;
}

} // namespace

QList<Command> commands()
{
    return commandsFromTable({
        {QStringLiteral("import"), importFiles},
        {QStringLiteral("export"), exportCards},
    });
}

void importFiles(CommandContext &context)
{
    if (context.arguments().isEmpty())
        throw CliError{exitUsage, QStringLiteral("Folosire: tessera import FIȘIER... [--password-file FIȘIER]")};
    const std::optional<QString> given = givenPassword(context);
    QString password = given.value_or(QString());
    QList<CardImport::FileResult> files = CardImport::readFiles(context.arguments(), password);
    if (!given && PasswordInput::canAsk() && std::any_of(files.cbegin(), files.cend(), needsPassword))
        password = askAndReadAgain(files);

    const CardImport::Outcome outcome = CardImport::apply(context.store(), files);
    const QString passwordHint
        = password.isEmpty() ? QStringLiteral("Dați parola cu --password-file FIȘIER.") : QString();
    for (const QString &failure : CardImport::failureLines(outcome, passwordHint))
        context.err() << oneLine(QStringLiteral("Nu s-a putut importa ") + failure) << '\n';
    context.err().flush();
    // The ids are printed only once they are on disk.
    if (!outcome.saveError.isEmpty())
        throw CliError{exitFailed, oneLine(outcome.saveError)};
    for (const QUuid &id : outcome.added)
        context.out() << id.toString(QUuid::WithoutBraces).toUpper() << '\n';
    context.out().flush();
    // The summary closes the run; with a refused file it is the failure's message.
    const QString summary = oneLine(outcome.counts.summary());
    if (outcome.counts.failedFiles > 0)
        throw CliError{exitFailed, summary};
    context.err() << summary << '\n';
    context.err().flush();
}

void exportCards(CommandContext &context)
{
    const QString path = context.arguments().value(0);
    if (!context.parser().isSet(QStringLiteral("catima")) || path.isEmpty() || context.arguments().size() != 1)
        throw CliError{exitUsage,
                       QStringLiteral("Folosire: tessera export --catima FIȘIER.zip [--password-file FIȘIER]")};
    const QString password = givenPassword(context).value_or(QString());
    // Without a password the export is written unencrypted: an empty one is surely a slip.
    if (context.parser().isSet(QStringLiteral("password")) || context.parser().isSet(QStringLiteral("password-file"))) {
        if (password.isEmpty())
            throw CliError{exitUsage,
                           QStringLiteral("Parola exportului este goală. Dați o parolă, sau nicio "
                                          "opțiune de parolă pentru un export necriptat.")};
    }
    const auto failed = [](const QString &reason) {
        return CliError{exitFailed, oneLine(QStringLiteral("Exportul nu a fost scris: %1.").arg(reason))};
    };
    const auto made = CatimaExport::writeTo(path, context.store().cards(), password, context.dataDirectory());
    if (const auto *failure = std::get_if<Failure>(&made))
        throw failed(failureMessage(*failure));
    context.err() << oneLine(CatimaExport::summary(std::get<CatimaExport::Written>(made), path)) << '\n';
    context.err().flush();
}

} // namespace ImportCommands

} // namespace tessera
