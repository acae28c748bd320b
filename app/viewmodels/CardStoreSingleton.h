// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/CardStore.h"

#include <QObject>
#include <QtQml/qqml.h>

class QJSEngine;
class QQmlEngine;

namespace tessera {

/// Exposes the application's one CardStore to QML as the singleton `CardStore`, without the model
/// knowing about QML. The shell sets the instance before the first engine loads a screen.
struct CardStoreSingleton
{
    Q_GADGET
    QML_FOREIGN(CardStore)
    QML_NAMED_ELEMENT(CardStore)
    QML_SINGLETON

public:
    /// Makes `store` the instance every engine gets from now on; the caller keeps ownership.
    static void setInstance(CardStore *store);
    /// Returns the instance set with setInstance(), or nullptr.
    [[nodiscard]] static CardStore *instance();
    /// Called by QML for the singleton: the set instance, kept in C++ ownership.
    static CardStore *create(QQmlEngine *engine, QJSEngine *scriptEngine);
};

} // namespace tessera
