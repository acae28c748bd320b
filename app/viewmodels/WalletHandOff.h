// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/CardStyle.h"
#include "services/wallet/WalletService.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

class QJSEngine;
class QQmlEngine;

namespace tessera {

/// The wallet hand-off of the screens of one engine: WalletService::addToWallet() with the options
/// the application made for its run (its add-pass sheet, signing session and data folder). QML gets
/// it as the singleton `Wallet` of that engine; the editor awaits it.
class WalletHandOff : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Wallet)
    QML_SINGLETON

public:
    /// Becomes a child of `engine` and its `Wallet` singleton. What `options` points to must outlive
    /// every hand-off.
    WalletHandOff(WalletService::Options options, QQmlEngine &engine);

    /// WalletService::addToWallet(card, options).
    [[nodiscard]] QCoro::Task<void> addToWallet(CardStyle card) const;

    /// Called by QML for the singleton: the hand-off made for `engine`, kept in C++ ownership, or
    /// nullptr when the engine has none.
    static WalletHandOff *create(QQmlEngine *engine, QJSEngine *scriptEngine);

private:
    WalletService::Options m_options;
};

} // namespace tessera
