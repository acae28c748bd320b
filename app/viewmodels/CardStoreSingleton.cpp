// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/viewmodels/CardStoreSingleton.h"

#include <QJSEngine>
#include <QPointer>
#include <QQmlEngine>

namespace tessera {

namespace {

// The engine's child that names its store, as WalletHandOff is the engine's child itself.
class ProvidedStore : public QObject
{
    Q_OBJECT

public:
    ProvidedStore(QQmlEngine &engine, CardStore &store)
        : QObject(&engine)
        , store(&store)
    {
    }

    const QPointer<CardStore> store;
};

} // namespace

void CardStoreSingleton::provide(QQmlEngine &engine, CardStore &store)
{
    delete engine.findChild<ProvidedStore *>(QString(), Qt::FindDirectChildrenOnly);
    new ProvidedStore(engine, store);
}

CardStore *CardStoreSingleton::create(QQmlEngine *engine, QJSEngine *)
{
    const auto *provided = engine->findChild<ProvidedStore *>(QString(), Qt::FindDirectChildrenOnly);
    CardStore *store = provided ? provided->store.data() : nullptr;
    if (store)
        QJSEngine::setObjectOwnership(store, QJSEngine::CppOwnership);
    return store;
}

} // namespace tessera

#include "CardStoreSingleton.moc"
