// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/viewmodels/CardFileFollower.h"

#include <QDir>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

namespace tessera {

CardFileFollower::CardFileFollower(CardStore &store, QObject *parent)
    : QObject(parent)
    , m_store(&store)
    , m_directory(QFileInfo(store.filePath()).absolutePath())
{
    QDir().mkpath(m_directory);
    m_watcher.addPath(m_directory);
    m_gather.setSingleShot(true);
    m_gather.setInterval(gatherMs);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] {
        // A save is a burst of events (a temporary file, its rename): they are looked at once.
        if (!m_gather.isActive())
            m_gather.start();
    });
    connect(&m_gather, &QTimer::timeout, this, &CardFileFollower::look);
    connect(&m_reading, &QFutureWatcherBase::finished, this, &CardFileFollower::takeRead);
}

void CardFileFollower::look()
{
    if (!m_store)
        return;
    if (m_reading.isRunning()) {
        m_lookAgain = true; // the read under way may have missed this change
        return;
    }
    if (!m_store->fileChangedOnDisk()) {
        m_store->mergeConflictCopies();
        Q_EMIT looked();
        return;
    }
    // Decoding a large list takes a while: it is done off this thread, which keeps drawing.
    m_reading.setFuture(QtConcurrent::run([directory = m_directory] { return CardStore::readFile(directory); }));
}

void CardFileFollower::takeRead()
{
    if (m_store)
        m_store->takeReload(m_reading.result());
    if (std::exchange(m_lookAgain, false) || (m_store && m_store->fileChangedOnDisk()))
        look();
    else
        Q_EMIT looked();
}

} // namespace tessera
