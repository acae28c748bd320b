// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/shell/TesseraApp.h"

#include "app/shell/IconProvider_p.h"
#include "app/shell/QmlAddPassPresenter.h"
#include "app/shell/RendererChoice.h"
#include "app/shell/WindowState.h"
#include "app/viewmodels/CardFileFollower.h"
#include "app/viewmodels/CardStoreSingleton.h"
#include "app/viewmodels/WalletHandOff.h"

#include <QFont>
#include <QGuiApplication>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QtConcurrent/QtConcurrentRun>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(TesseraPlugin)

namespace tessera {

// The Tessera QML module is a static plugin of this library.

TesseraApp::TesseraApp(const QString &dataDirectory)
    : TesseraApp(dataDirectory, startReading(dataDirectory))
{
}

QFuture<CardFileContents> TesseraApp::startReading(const QString &dataDirectory)
{
    // Qt's start-up runs on the main thread meanwhile: the file is read and decoded on one worker.
    return QtConcurrent::run([dataDirectory] { return CardStore::readFile(dataDirectory); });
}

TesseraApp::TesseraApp(const QString &dataDirectory, QFuture<CardFileContents> reading)
    : m_dataDirectory(dataDirectory)
    , m_store(dataDirectory, CardStore::deferLoading)
    , m_storeFile(std::move(reading))
{
    // The renderer is fixed once per process: a second window (the screenshots make one per
    // appearance) keeps the first one's.
    static const bool rendererChosen = (chooseSceneGraphRenderer(), true);
    Q_UNUSED(rendererChosen);
    // The GUI thread never waits for another writer's lock: a change then waits in memory, and the
    // store saves it from a timer as soon as the lock is free.
    m_store.setWaitsForLock(false);
    prepareEngine(m_engine);
    CardStoreSingleton::provide(m_engine, m_store);
    m_presenter = std::make_unique<QmlAddPassPresenter>(m_engine, m_dataDirectory);
    WalletService::Options wallet;
    wallet.presenter = m_presenter.get();
    wallet.signing = &m_signing;
    wallet.dataDirectory = m_dataDirectory;
    m_wallet = std::make_unique<WalletHandOff>(std::move(wallet), m_engine);
}

TesseraApp::~TesseraApp() = default;

void TesseraApp::prepareEngine(QQmlEngine &engine)
{
    // Our own look is drawn on the Basic style, the one that follows every palette and font.
    // (The style is fixed once per process, before the first Controls import.)
    static const bool styled = [] {
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        return true;
    }();
    Q_UNUSED(styled);
    // Every text of the screens, Controls or not, is set in Inter.
    QFont font = QGuiApplication::font();
    font.setFamily(QStringLiteral("Inter"));
    QGuiApplication::setFont(font);
    engine.addImageProvider(QStringLiteral("icons"), new IconProvider);
}

CardStore &TesseraApp::store()
{
    finishLoadingStore();
    return m_store;
}

void TesseraApp::finishLoadingStore()
{
    if (!m_storeFile.isValid())
        return;
    CardFileContents contents = m_storeFile.takeResult();
    m_storeFile = {};
    m_store.finishLoading(std::move(contents));
}

bool TesseraApp::load()
{
    // The screens are compiled and built while cards.json is read; the list then takes the cards
    // before the window draws its first frame.
    m_engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Tessera/Main.qml")));
    finishLoadingStore();
    if (!m_follower)
        m_follower = std::make_unique<CardFileFollower>(m_store);
    QQuickWindow *shown = window();
    if (!shown)
        return false;
    // The size and place of the last run; kept again when the window is closed.
    WindowState::keep(*shown);
    shown->setVisible(true);
    return true;
}

QQuickWindow *TesseraApp::window() const
{
    const QList<QObject *> roots = m_engine.rootObjects();
    return roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.constFirst());
}

} // namespace tessera
