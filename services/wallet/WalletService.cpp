#include "WalletService.h"

#include "DataLocation.h"
#include "PassBuild.h"
#include "PassPackage.h"
#include "WalletError.h"
#include "WalletFolder.h"

#include <QCoreApplication>
#include <QThread>

namespace WalletService {
namespace {

AddPassPresenter *registeredPresenter = nullptr;

QCoro::Task<QByteArray> defaultBuild(const CardStyle &card)
{
    return PassBuilder::build(card);
}

bool onGuiThread()
{
    return !QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread();
}

} // namespace

void setPresenter(AddPassPresenter *presenter)
{
    Q_ASSERT(onGuiThread());
    registeredPresenter = presenter;
}

AddPassPresenter *presenter()
{
    return registeredPresenter;
}

QCoro::Task<void> addToWallet(CardStyle card, Options options)
{
    Q_ASSERT(onGuiThread());
    // The defaults are looked up only when missing: reading the settings can throw.
    const WalletFolder folder(options.dataDirectory ? *options.dataDirectory : dataDirectory());
    if (!folder.prepare())
        throw WalletError(WalletError::Case::notAvailable, folder.path());

    const PassBuild build = options.build ? options.build : PassBuild(defaultBuild);
    QByteArray archive = co_await build(card);
    Q_ASSERT(onGuiThread());

    const PassTrust trust = options.trust ? *options.trust : PassTrust::fromSettings();
    const PassPackage::Result loaded = PassPackage::load(std::move(archive), trust);
    if (const auto *refused = std::get_if<PassRefusal>(&loaded))
        throw WalletError(WalletError::Case::invalidPass, refused->message());

    AddPassPresenter *sheet = options.presenter ? options.presenter : registeredPresenter;
    if (!sheet)
        throw WalletError(WalletError::Case::invalidPass, QStringLiteral("nicio foaie de adăugare înregistrată"));
    if (!sheet->present(std::get<LoadedPass>(loaded)))
        throw WalletError(WalletError::Case::invalidPass, QStringLiteral("foaia de adăugare nu a putut fi arătată"));
}

} // namespace WalletService
