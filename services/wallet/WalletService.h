#pragma once

#include "AddPassPresenter.h"
#include "CardStyle.h"
#include "PassTrust.h"

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

/// The last step of "Adaugă în Wallet": checks that the wallet can take passes, has the card's pass
/// built, loads it as the wallet would and shows the add-pass sheet.
namespace WalletService {

/// Builds the finished pass archive of a card.
using PassBuild = std::function<QCoro::Task<QByteArray>(const CardStyle &)>;

/// What addToWallet() works with; every member left empty takes the application's default, which
/// is looked up only then.
struct Options
{
    /// The pass build; default: PassBuilder::build.
    PassBuild build;
    /// The add-pass sheet; default: the presenter registered with setPresenter().
    AddPassPresenter *presenter = nullptr;
    /// The data folder holding the wallet folder; default: dataDirectory().
    std::optional<QString> dataDirectory;
    /// The certificates a pass signature must chain to; default: PassTrust::fromSettings().
    std::optional<PassTrust> trust;
};

/// Registers the application's add-pass sheet (nullptr removes it). The presenter must outlive
/// every call that uses it. GUI thread only.
void setPresenter(AddPassPresenter *presenter);

/// Returns the registered presenter, or nullptr.
[[nodiscard]] AddPassPresenter *presenter();

/// Adds `card` to the wallet, on the GUI thread. In order: fails with WalletError::notAvailable
/// when the wallet folder cannot be created or written (nothing is built); awaits the build and
/// passes its errors on unchanged; fails with WalletError::invalidPass when the loader refuses the
/// bytes (the refusal's message is the error's detail), when no presenter is registered, or when
/// the presenter cannot show the sheet (no sheet, no active window). Otherwise the sheet is on
/// screen and the call returns without waiting for the user's choice.
[[nodiscard]] QCoro::Task<void> addToWallet(CardStyle card, Options options = {});

} // namespace WalletService
