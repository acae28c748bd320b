// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/shell/SingleWindow.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

namespace tessera {

namespace {

// The request: the paths, one per line in UTF-8, then an empty line. The answer: "ok\n".
constexpr char endOfRequest[] = "\n\n";
constexpr char answer[] = "ok\n";
// A request larger than this is not a list of files.
constexpr qint64 maximumRequest = 1 << 20;

} // namespace

SingleWindow::SingleWindow(const QString &dataDirectory, QObject *parent)
    : QObject(parent)
    , m_path(socketPath(dataDirectory))
{
    // Lets only the user who runs the window connect. It has to be set before listen(), which
    // creates the socket with these rights.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleWindow::takeConnection);
}

QString SingleWindow::socketPath(const QString &dataDirectory)
{
    // The path is made absolute and cleaned before hashing, so "cards" and "./cards/" lead to the
    // same socket. Sixteen hex digits keep the name short, as the system limits the length of
    // socket paths.
    const QByteArray digest = QCryptographicHash::hash(QDir::cleanPath(QDir(dataDirectory).absolutePath()).toUtf8(),
                                                       QCryptographicHash::Sha256)
                                  .toHex()
                                  .left(16);
    return QDir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation))
        .filePath(QStringLiteral("tessera-") + QString::fromLatin1(digest));
}

bool SingleWindow::listen()
{
    if (m_server.listen(m_path))
        return true;
    // Nobody answered handOver() before this window started: the socket is a dead one's.
    QLocalServer::removeServer(m_path);
    return m_server.listen(m_path);
}

void SingleWindow::takeConnection()
{
    // One signal may stand for several waiting connections, so all of them are taken. Each socket
    // deletes itself on disconnecting.
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
            if (socket->bytesAvailable() > maximumRequest) {
                socket->abort();
                return;
            }
            // peek() leaves the bytes in the buffer, so a request that arrives in pieces is looked
            // at again, whole, on the next readyRead: "/a\n" waits, "/a\n\n" is complete.
            const QByteArray received = socket->peek(maximumRequest);
            if (!received.endsWith(endOfRequest))
                return;
            socket->readAll();
            QStringList paths;
            // The closing newlines give empty lines, which are dropped. Relative paths are dropped
            // too, as they would be resolved against this window's working folder.
            for (const QByteArray &line : received.split('\n')) {
                const QString path = QString::fromUtf8(line);
                if (!path.isEmpty() && QDir::isAbsolutePath(path))
                    paths.append(path);
            }
            // Answered before the signal is emitted, so the other start does not wait while the
            // files are opened.
            socket->write(answer);
            socket->flush();
            Q_EMIT filesReceived(paths);
        });
    }
}

// Uses blocking waits, so it needs no running event loop. `timeoutMs` applies to each wait
// separately.
bool SingleWindow::handOver(const QString &dataDirectory, const QStringList &paths, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath(dataDirectory));
    if (!socket.waitForConnected(timeoutMs))
        return false;
    QByteArray request;
    // Made absolute here, because only this process knows the folder its relative paths refer to.
    for (const QString &path : paths)
        request += QDir(path).absolutePath().toUtf8() + '\n';
    request += '\n';
    socket.write(request);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    QByteArray received;
    // The answer may come in pieces, so reading goes on until its 3 bytes are there (sizeof also
    // counts the final null). After a timeout `received` is too short and the result is false.
    while (received.size() < qsizetype(sizeof(answer) - 1) && socket.waitForReadyRead(timeoutMs))
        received += socket.readAll();
    return received.startsWith(answer);
}

} // namespace tessera
