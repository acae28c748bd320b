// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFileSystemWatcher>
#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include "model/CardStore.h"

namespace tessera {

/// Keeps a store in step with cards.json while the window is open: when another process or a
/// file-syncing tool replaces the file, or leaves a conflict copy beside it, the store takes the
/// new list (and merges the copy) within a fraction of a second.
///
/// The data folder is watched rather than the file, since every atomic replace makes a new file.
/// Changes are gathered for a short moment, then the file is read and decoded on the thread pool,
/// and the store takes the result on this thread; the store's own saves change nothing (the file is
/// the version it wrote).
class CardFileFollower : public QObject
{
    Q_OBJECT

public:
    /// Follows `store`'s data folder from now on; makes the folder when it does not exist yet.
    explicit CardFileFollower(CardStore &store, QObject *parent = nullptr);

    /// How long changes are gathered before the folder is looked at: 100 ms.
    static constexpr int gatherMs = 100;

Q_SIGNALS:
    /// The store took a new version of cards.json, or had nothing to take (tests wait on it).
    void looked();

private:
    void look();
    void takeRead();

    QPointer<CardStore> m_store;
    QString m_directory;
    QFileSystemWatcher m_watcher;
    QTimer m_gather;
    QFutureWatcher<CardFileContents> m_reading;
    bool m_lookAgain = false;
};

} // namespace tessera
