// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/shell/TesseraApp.h"
#include "tests/app/ScreenDriver.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace tessera {

/// The app started on a data folder of its own (handed to TesseraApp), its window shown,
/// exposed and active, with a ScreenDriver on it.
class AppSession
{
public:
    /// Starts the app with `cards` already stored. ok() says whether it came up.
    explicit AppSession(const QList<CardStyle> &cards = {});
    /// Starts the app on a cards.json that holds `cardsFile`, whatever it is.
    explicit AppSession(const QByteArray &cardsFile);
    ~AppSession();

    [[nodiscard]] bool ok() const { return m_ok; }
    [[nodiscard]] TesseraApp &app() { return *m_app; }
    [[nodiscard]] ScreenDriver &screen() { return *m_screen; }
    [[nodiscard]] QString dataPath(const QString &name) const { return m_data.filePath(name); }
    [[nodiscard]] QString dataDirectory() const { return m_data.path(); }

private:
    void start();

    QTemporaryDir m_data;
    std::unique_ptr<TesseraApp> m_app;
    std::unique_ptr<ScreenDriver> m_screen;
    bool m_ok = false;
};

} // namespace tessera
