// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/CardStyle.h"
#include "services/wallet/PassTrust.h"
#include "services/wallet/WalletService.h"

#include <QString>

#include <QCoro/QCoroTask>

namespace tessera {

/// What the command line's "wallet" commands do. Each returns the text for standard output, free of
/// control characters and escape sequences, and prints nothing itself; a failure is thrown as
/// CliError (exitFailed) with a one-line message.
namespace WalletCommands {

/// `tessera wallet add ID`: builds the card's pass, loads and checks it, and stores it in the
/// wallet folder of `dataDirectory` without a sheet (FolderAddPassPresenter). Returns the stored
/// file's path and a line feed. Every failure, the build's own (signing, transport, settings)
/// included, is thrown as CliError with errorDetail()'s text; when the folder cannot store the pass,
/// its reason is the detail. `options.presenter` and `options.dataDirectory` are set by this
/// function; the build or the signing session come from the caller.
[[nodiscard]] QCoro::Task<QString> add(CardStyle card, QString dataDirectory, WalletService::Options options);

/// `tessera wallet list`: one line per pass file of the wallet folder, sorted by file name:
/// serial number, tab, organisation, tab, description, tab, file path; a file that no longer loads
/// has "eroare: <reason>" in place of organisation and description. Never fails.
[[nodiscard]] QString list(const QString &dataDirectory, const PassTrust &trust = PassTrust::fromSettings());

/// `tessera wallet check FILE.pkpass`: "ok <serialNumber> <passTypeIdentifier>" and a line feed
/// when the file loads as a pass. Throws CliError with the refusal's reason and detail, or why the
/// file cannot be read.
[[nodiscard]] QString check(const QString &filePath, const PassTrust &trust = PassTrust::fromSettings());

} // namespace WalletCommands

} // namespace tessera
