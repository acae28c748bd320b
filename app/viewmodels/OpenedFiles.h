// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace tessera {

/// Files the desktop asked the window to open (`tessera FILE…`, a double click on a pass, a second
/// start handing its files over): they wait here until the card list takes them and imports them.
/// Singleton `OpenedFiles` in QML.
class OpenedFiles : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit OpenedFiles(QObject *parent = nullptr);
    ~OpenedFiles() override;

    /// Queues `paths` for the card list; safe before the screens exist.
    static void open(const QStringList &paths);

    /// Returns the files waiting, as file: URLs, and forgets them.
    Q_INVOKABLE QList<QUrl> takePending();

Q_SIGNALS:
    /// Files are waiting (takePending()).
    void filesOpened();
};

} // namespace tessera
