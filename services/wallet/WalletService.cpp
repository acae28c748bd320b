// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/wallet/WalletService.h"

#include "model/DataLocation.h"
#include "services/signing/PassBuild.h"
#include "services/wallet/PassPackage.h"
#include "services/wallet/WalletError.h"
#include "services/wallet/WalletFolder.h"

#include <QCoreApplication>
#include <QThread>

#include <stdexcept>

namespace tessera {

namespace WalletService {
namespace {

bool onGuiThread()
{
    return !QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread();
}

} // namespace

QCoro::Task<void> addToWallet(CardStyle card, Options options)
{
    Q_ASSERT(onGuiThread());
    if (!options.build && !options.signing)
        throw std::invalid_argument("WalletService::addToWallet: neither a build nor a signing session");
    // The defaults are looked up only when missing: reading the settings can throw.
    const WalletFolder folder(options.dataDirectory ? *options.dataDirectory : dataDirectory());
    if (!folder.prepare())
        throw WalletError(WalletError::Case::notAvailable, folder.path());

    // An if rather than a conditional expression: GCC's coroutines evaluate both arms of a
    // conditional inside co_await.
    QByteArray archive;
    if (options.build)
        archive = co_await options.build(card);
    else
        archive = co_await PassBuilder::build(card, *options.signing);
    Q_ASSERT(onGuiThread());

    const PassTrust trust = options.trust ? *options.trust : PassTrust::fromSettings();
    const PassPackage::Result loaded = PassPackage::load(std::move(archive), trust);
    if (const auto *refused = std::get_if<Failure>(&loaded))
        throw WalletError(WalletError::Case::invalidPass, *refused);

    AddPassPresenter *sheet = options.presenter;
    if (!sheet)
        throw WalletError(WalletError::Case::invalidPass, QStringLiteral("nicio foaie de adăugare"));
    if (!sheet->present(std::get<LoadedPass>(loaded)))
        throw WalletError(WalletError::Case::invalidPass, QStringLiteral("foaia de adăugare nu a putut fi arătată"));
}

} // namespace WalletService

} // namespace tessera
