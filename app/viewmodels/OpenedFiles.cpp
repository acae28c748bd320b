// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/viewmodels/OpenedFiles.h"

#include <QPointer>

namespace tessera {

namespace {

// Keeps one process-wide queue that open() appends to and takePending() empties, so paths queued
// before an instance exists wait there; the signal carries no paths and only tells its receiver to
// call takePending().
QStringList &pending()
{
    static QStringList files;
    return files;
}

QPointer<OpenedFiles> &current()
{
    static QPointer<OpenedFiles> instance;
    return instance;
}

} // namespace

OpenedFiles::OpenedFiles(QObject *parent)
    : QObject(parent)
{
    current() = this;
}

OpenedFiles::~OpenedFiles() = default;

void OpenedFiles::open(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    pending() += paths;
    if (current())
        Q_EMIT current()->filesOpened();
}

QList<QUrl> OpenedFiles::takePending()
{
    QList<QUrl> urls;
    // The queue is emptied before the loop starts, so a second call returns nothing.
    for (const QString &path : std::exchange(pending(), {}))
        urls.append(QUrl::fromLocalFile(path));
    return urls;
}

} // namespace tessera
