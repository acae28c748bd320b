// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/WalletCommands.h"

#include "archive/ZipLimits.h"
#include "cli/CliError_p.h"
#include "cli/CommandLine.h"
#include "services/errors/ErrorDescription.h"
#include "services/errors/FailureText.h"
#include "services/errors/TerminalText.h"
#include "services/wallet/FolderAddPassPresenter.h"
#include "services/wallet/PassPackage.h"
#include "services/wallet/WalletError.h"
#include "services/wallet/WalletFolder.h"

#include <QFile>

namespace tessera {

namespace WalletCommands {
namespace {

// What passes and the loader say reaches the terminal without control characters or escape
// sequences, and a failure on one line.
CliError failure(const QString &text)
{
    return CliError{exitFailed, withoutTerminalControls(text).simplified()};
}

} // namespace

QCoro::Task<QString> add(CardStyle card, QString dataDirectory, WalletService::Options options)
{
    FolderAddPassPresenter presenter{WalletFolder(dataDirectory)};
    options.presenter = &presenter;
    options.dataDirectory = dataDirectory;
    std::exception_ptr error;
    try {
        co_await WalletService::addToWallet(std::move(card), std::move(options));
    } catch (const WalletError &caught) {
        // A pass the folder could not store names the folder's reason rather than the sheet's.
        error = !presenter.failure()
            ? std::current_exception()
            : std::make_exception_ptr(WalletError(caught.errorCase(), failureMessage(*presenter.failure())));
    } catch (...) {
        error = std::current_exception();
    }
    if (error)
        throw CliError{exitFailed, errorDetail(error)};
    co_return withoutTerminalControls(presenter.storedPath()) + u'\n';
}

QString list(const QString &dataDirectory, const PassTrust &trust)
{
    QString text;
    for (const StoredPass &pass : WalletFolder(dataDirectory).list(trust)) {
        const QString about = pass.refusal ? QString(QStringLiteral("eroare: ") + failureMessage(*pass.refusal) + u'\t')
                                           : QString(pass.organizationName + u'\t' + pass.description);
        text += pass.serialNumber + u'\t' + about + u'\t' + pass.filePath + u'\n';
    }
    return withoutTerminalControls(text);
}

QString check(const QString &filePath, const PassTrust &trust)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        throw failure(filePath + QStringLiteral(": ") + file.errorString());
    if (file.size() > ZipLimits::pass().archiveSize)
        throw failure(failureMessage({FailureReason::archiveTooLarge, QStringLiteral("%1 B").arg(file.size())}));
    const auto result = PassPackage::load(file.readAll(), trust);
    if (const auto *refused = std::get_if<Failure>(&result))
        throw failure(failureMessage(*refused));
    const auto &pass = std::get<LoadedPass>(result);
    return withoutTerminalControls(
        QString(QStringLiteral("ok ") + pass.serialNumber + u' ' + pass.passTypeIdentifier + u'\n'));
}

} // namespace WalletCommands

} // namespace tessera
