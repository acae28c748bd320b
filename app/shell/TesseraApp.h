// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/CardStore.h"
#include "services/signing/SigningSession.h"

#include <QFuture>
#include <QQmlApplicationEngine>
#include <QString>

#include <memory>

class QQuickWindow;

namespace tessera {

class CardFileFollower;
class QmlAddPassPresenter;
class WalletHandOff;

/// The application: the one CardStore (the QML singleton `CardStore`), the QML engine with the
/// Tessera module, and the wallet hand-off of its screens (the QML singleton `Wallet`) with the
/// add-pass sheet and the signing session it uses. Needs a QGuiApplication. One at a time.
class TesseraApp
{
public:
    /// Starts reading `dataDirectory`/cards.json on the thread pool, so that it is read while load()
    /// builds the window. Nothing is shown yet.
    explicit TesseraApp(const QString &dataDirectory);
    /// Takes over `reading`, what startReading(`dataDirectory`) started, for the same folder.
    TesseraApp(const QString &dataDirectory, QFuture<CardFileContents> reading);
    ~TesseraApp();
    TesseraApp(const TesseraApp &) = delete;
    TesseraApp &operator=(const TesseraApp &) = delete;

    /// Loads Main.qml, then the cards that were read meanwhile, and shows its window (the first
    /// frame shows the cards). From then on the store follows cards.json as other processes and
    /// syncing tools change it (CardFileFollower). Returns false when it does not load.
    [[nodiscard]] bool load();

    /// The store, with its cards loaded (this waits for the file when it is still being read).
    [[nodiscard]] CardStore &store();
    [[nodiscard]] QQmlApplicationEngine &engine() { return m_engine; }
    /// The main window, or nullptr before load() succeeded.
    [[nodiscard]] QQuickWindow *window() const;
    [[nodiscard]] const QString &dataDirectory() const { return m_dataDirectory; }
    [[nodiscard]] SigningSession &signing() { return m_signing; }

    /// Starts reading `dataDirectory`/cards.json on the thread pool. Needs no application object:
    /// called before the QGuiApplication is made, the file is read while Qt starts up.
    [[nodiscard]] static QFuture<CardFileContents> startReading(const QString &dataDirectory);

    /// Prepares an engine to show Tessera screens: the Controls style and the icon provider.
    static void prepareEngine(QQmlEngine &engine);

private:
    void finishLoadingStore();

    QString m_dataDirectory;
    CardStore m_store;
    QFuture<CardFileContents> m_storeFile;
    SigningSession m_signing;
    QQmlApplicationEngine m_engine;
    std::unique_ptr<QmlAddPassPresenter> m_presenter;
    std::unique_ptr<CardFileFollower> m_follower;
    // A child of m_engine (so that QML finds it), deleted before it.
    std::unique_ptr<WalletHandOff> m_wallet;
};

} // namespace tessera
