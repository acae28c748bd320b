// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/app/AppSession.h"

#include "model/CardStore.h"

#include <QFile>
#include <QQuickWindow>
#include <QTest>

namespace tessera {

// Brings up the whole app on a temporary folder: a constructor puts the cards in place, then
// start() loads the app and waits for its window. Any failed step returns early and leaves ok()
// false, so check it before using app() or screen().
AppSession::AppSession(const QList<CardStyle> &cards)
{
    if (!m_data.isValid())
        return;
    if (!cards.isEmpty()) {
        // The block closes this store before the app opens the same folder.
        CardStore seed(m_data.path());
        for (const CardStyle &card : cards)
            seed.upsert(card);
    }
    start();
}

AppSession::AppSession(const QByteArray &cardsFile)
{
    if (!m_data.isValid())
        return;
    QFile file(m_data.filePath(QStringLiteral("cards.json")));
    if (!file.open(QIODevice::WriteOnly) || file.write(cardsFile) != cardsFile.size())
        return;
    file.close();
    start();
}

void AppSession::start()
{
    m_app = std::make_unique<TesseraApp>(m_data.path());
    if (!m_app->load())
        return;
    QQuickWindow *window = m_app->window();
    if (!QTest::qWaitForWindowExposed(window))
        return;
    window->requestActivate();
    if (!QTest::qWaitForWindowActive(window))
        return;
    m_screen = std::make_unique<ScreenDriver>(*window);
    m_ok = true;
}

AppSession::~AppSession()
{
    // The driver goes first, because it refers to the app's window.
    m_screen.reset();
    m_app.reset();
}

} // namespace tessera
