// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/viewmodels/CardStoreSingleton.h"

#include <QJSEngine>
#include <QPointer>
#include <QQmlEngine>

namespace tessera {

namespace {

QPointer<CardStore> storeInstance;

} // namespace

void CardStoreSingleton::setInstance(CardStore *store)
{
    storeInstance = store;
}

CardStore *CardStoreSingleton::instance()
{
    return storeInstance.data();
}

CardStore *CardStoreSingleton::create(QQmlEngine *, QJSEngine *)
{
    CardStore *store = storeInstance.data();
    if (store)
        QJSEngine::setObjectOwnership(store, QJSEngine::CppOwnership);
    return store;
}

} // namespace tessera
