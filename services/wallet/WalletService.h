// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/CardStyle.h"
#include "services/wallet/AddPassPresenter.h"
#include "services/wallet/PassTrust.h"

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace tessera {

class SigningSession;

/// The last step of "Adaugă în Wallet": checks that the wallet can take passes, has the card's pass
/// built, loads it as the wallet would and shows the add-pass sheet.
namespace WalletService {

/// Builds the finished pass archive of a card.
using PassBuild = std::function<QCoro::Task<QByteArray>(const CardStyle &)>;

/// What addToWallet() works with, made by the application or the command line for its run. The
/// optional members left empty take their default, which is looked up only then.
struct Options
{
    /// The add-pass sheet. Required; it must outlive every call that uses it.
    AddPassPresenter *presenter = nullptr;
    /// The session the default build signs through; it must outlive every call that uses it.
    /// Required when `build` is empty.
    SigningSession *signing = nullptr;
    /// The pass build; default: PassBuilder::build with `signing`.
    PassBuild build;
    /// The data folder holding the wallet folder; default: dataDirectory().
    std::optional<QString> dataDirectory;
    /// The certificates a pass signature must chain to; default: PassTrust::fromSettings().
    std::optional<PassTrust> trust;
};

/// Adds `card` to the wallet, on the GUI thread. In order: fails with WalletError::notAvailable
/// when the wallet folder cannot be created or written (nothing is built); awaits the build and
/// passes its errors on unchanged; fails with WalletError::invalidPass when the loader refuses the
/// bytes (the refusal's message is the error's detail), when `options` has no presenter, or when
/// the presenter cannot show the sheet (no sheet, no active window). Otherwise the sheet is on
/// screen and the call returns without waiting for the user's choice. Throws std::invalid_argument
/// when `options` has neither a build nor a signing session (nothing is built).
[[nodiscard]] QCoro::Task<void> addToWallet(CardStyle card, Options options);

} // namespace WalletService

} // namespace tessera
