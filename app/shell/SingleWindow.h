// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QStringList>

namespace tessera {

/// One window per data folder. The window listens on a local socket in the user's runtime folder,
/// named after the data folder; a second start with files hands them over on it instead of opening
/// another window.
class SingleWindow : public QObject
{
    Q_OBJECT

public:
    /// Listens for the data folder `dataDirectory`; see listen().
    explicit SingleWindow(const QString &dataDirectory, QObject *parent = nullptr);

    /// Starts listening, replacing a socket that no window answers on (left by one that was
    /// killed). Returns false when it cannot listen; the window then works alone.
    bool listen();

    /// Hands `paths` to the window open on `dataDirectory`, if there is one. Returns true when it
    /// took them (within `timeoutMs`, default 3 s), false when no window answers.
    [[nodiscard]] static bool handOver(const QString &dataDirectory, const QStringList &paths, int timeoutMs = 3000);

    /// The socket's path: "tessera-<digest of the data folder>" in the runtime folder.
    [[nodiscard]] static QString socketPath(const QString &dataDirectory);

Q_SIGNALS:
    /// Another start handed over these files.
    void filesReceived(const QStringList &paths);

private:
    void takeConnection();

    QString m_path;
    QLocalServer m_server;
};

} // namespace tessera
