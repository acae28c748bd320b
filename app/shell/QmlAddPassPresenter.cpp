// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/shell/QmlAddPassPresenter.h"

#include "app/viewmodels/AddPassSheetModel.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace tessera {

QmlAddPassPresenter::QmlAddPassPresenter(QQmlEngine &engine, QString dataDirectory)
    : m_engine(&engine)
    , m_dataDirectory(std::move(dataDirectory))
{
}

bool QmlAddPassPresenter::showSheet(QWindow &window, const LoadedPass &pass)
{
    auto *quickWindow = qobject_cast<QQuickWindow *>(&window);
    return m_engine && quickWindow && open(*m_engine, *quickWindow, pass, m_dataDirectory);
}

AddPassSheetModel *QmlAddPassPresenter::open(QQmlEngine &engine, QQuickWindow &window, const LoadedPass &pass,
                                             const QString &dataDirectory)
{
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Tessera/AddPassSheet.qml")));
    if (!component.isReady())
        return nullptr;
    auto *model = new AddPassSheetModel(pass, dataDirectory);
    QObject *sheet = component.createWithInitialProperties(
        {{QStringLiteral("sheet"), QVariant::fromValue(model)},
         {QStringLiteral("parent"), QVariant::fromValue(window.contentItem())}},
        qmlContext(window.contentItem()) ? qmlContext(window.contentItem()) : engine.rootContext());
    if (!sheet) {
        delete model;
        return nullptr;
    }
    QQmlEngine::setObjectOwnership(sheet, QQmlEngine::CppOwnership);
    sheet->setParent(window.contentItem());
    model->setParent(sheet);
    model->setSheetItem(sheet);
    if (!QMetaObject::invokeMethod(sheet, "open")) {
        delete sheet;
        return nullptr;
    }
    return model;
}

} // namespace tessera
