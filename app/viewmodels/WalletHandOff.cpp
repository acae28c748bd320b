// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/viewmodels/WalletHandOff.h"

#include <QJSEngine>
#include <QQmlEngine>

namespace tessera {

WalletHandOff::WalletHandOff(WalletService::Options options, QQmlEngine &engine)
    : QObject(&engine)
    , m_options(std::move(options))
{
}

QCoro::Task<void> WalletHandOff::addToWallet(CardStyle card) const
{
    return WalletService::addToWallet(std::move(card), m_options);
}

WalletHandOff *WalletHandOff::create(QQmlEngine *engine, QJSEngine *)
{
    // The hand-off belongs to the engine it was made for, so each engine finds its own.
    auto *handOff = engine->findChild<WalletHandOff *>(QString(), Qt::FindDirectChildrenOnly);
    if (handOff)
        QJSEngine::setObjectOwnership(handOff, QJSEngine::CppOwnership);
    return handOff;
}

} // namespace tessera
