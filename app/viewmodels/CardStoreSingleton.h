// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/CardStore.h"

#include <QObject>
#include <QtQml/qqml.h>

class QJSEngine;
class QQmlEngine;

namespace tessera {

/// Exposes a CardStore to QML as the singleton `CardStore`, without the model knowing about QML.
/// Like every object the application makes for its screens (see WalletHandOff), the instance is
/// handed to one engine, before it loads a screen, and that engine's create() finds it.
struct CardStoreSingleton
{
    Q_GADGET
    QML_FOREIGN(CardStore)
    QML_NAMED_ELEMENT(CardStore)
    QML_SINGLETON

public:
    /// Makes `store` the `CardStore` singleton of `engine`; the caller keeps ownership.
    static void provide(QQmlEngine &engine, CardStore &store);
    /// Called by QML for the singleton: the store provided to `engine`, kept in C++ ownership, or
    /// nullptr when it has none.
    static CardStore *create(QQmlEngine *engine, QJSEngine *scriptEngine);
};

} // namespace tessera
