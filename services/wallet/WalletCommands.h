#pragma once

#include "CardStyle.h"
#include "WalletService.h"

#include <QString>

#include <QCoro/QCoroTask>

/// What the command line's "wallet" commands need; each returns the text to print and the exit
/// status, and prints nothing itself.
namespace WalletCommands {

struct Outcome
{
    int exitStatus = 0; ///< 0 success, 1 failure
    QString output;     ///< for standard output (exit status 0) or standard error (otherwise), ends with "\n"
};

/// `tessera wallet add ID`: builds the card's pass, loads and checks it, and stores it in the
/// wallet folder of `dataDirectory` without a sheet (FolderAddPassPresenter). Success prints the
/// stored file's path. A WalletError ends with its description and detail, exit 1. The build's own
/// errors (signing, transport, settings) are not caught: they reach the caller unchanged.
/// `options.presenter` and `options.dataDirectory` are set by this function.
[[nodiscard]] QCoro::Task<Outcome> add(CardStyle card, QString dataDirectory, WalletService::Options options = {});

/// `tessera wallet list`: one line per pass file of the wallet folder, sorted by file name:
/// serial number, tab, organisation, tab, description, tab, file path; a file that no longer loads
/// has "eroare: <reason>" in place of organisation and description. Always exit 0.
[[nodiscard]] Outcome list(const QString &dataDirectory, const PassTrust &trust = PassTrust::fromSettings());

/// `tessera wallet check FILE.pkpass`: "ok <serialNumber> <passTypeIdentifier>" when the file
/// loads as a pass, exit 0; else the refusal's reason and detail (or why the file cannot be read),
/// exit 1.
[[nodiscard]] Outcome check(const QString &filePath, const PassTrust &trust = PassTrust::fromSettings());

} // namespace WalletCommands
