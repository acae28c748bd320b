// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/StoreLock_p.h"

#include "model/StoreLog_p.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <sys/file.h>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace tessera {

QString StoreLock::fileName()
{
    return QStringLiteral("cards.json.lock");
}

StoreLock::StoreLock(const QString &directory, Wait wait)
{
    const QByteArray path = QFile::encodeName(QDir(directory).filePath(fileName()));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        m_error = errno;
        return;
    }
    // Returns 0, or the errno of the failed flock().
    const auto lock = [fd](int operation) {
        for (;;) {
            if (::flock(fd, operation) == 0)
                return 0;
            if (errno != EINTR)
                return errno;
        }
    };
    // Tried without waiting first, so that a wait for another writer shows in the store's trace.
    int error = lock(LOCK_EX | LOCK_NB);
    if (error == EWOULDBLOCK && wait == Wait::untilFree) {
        QElapsedTimer waited;
        waited.start();
        qCDebug(lcStore).noquote() << "waiting for the lock of" << directory << "held by another writer";
        error = lock(LOCK_EX);
        if (error == 0)
            qCDebug(lcStore) << "took the lock after" << waited.elapsed() << "ms";
    }
    if (error != 0) {
        m_error = error;
        ::close(fd);
        return;
    }
    m_fd = fd;
}

StoreLock::~StoreLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // closing the only descriptor of the open file releases the flock
}

} // namespace tessera
