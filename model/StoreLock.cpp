// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/StoreLock_p.h"

#include "model/StoreLog_p.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>

#include <sys/file.h>
#include <sys/stat.h>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace tessera {

namespace {

// Returns 0, or the errno of the failed flock().
int lockFile(int fd, int operation)
{
    for (;;) {
        if (::flock(fd, operation) == 0)
            return 0;
        if (errno != EINTR)
            return errno;
    }
}

} // namespace

QString StoreLock::fileName()
{
    return QStringLiteral("cards.json.lock");
}

int StoreLock::waitLimitMs()
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue("TESSERA_LOCK_WAIT_MS", &ok);
    return ok && value >= 0 ? value : 10'000;
}

StoreLock::StoreLock(const QString &directory, Wait wait, const std::function<void()> &stillWaiting)
    : m_path(QDir(directory).filePath(fileName()))
{
    const QByteArray path = QFile::encodeName(m_path);
    // Looked at before it is opened, so that a device or a FIFO under the lock's name is never
    // opened; the descriptor is checked again below, as the name may change in between.
    struct stat status
    {
    };
    if (::lstat(path.constData(), &status) == 0 && !S_ISREG(status.st_mode)) {
        m_outcome = Outcome::notRegularFile;
        return;
    }
    // O_NOFOLLOW: a symbolic link (dangling or not) is refused, nothing is created through it.
    // O_NONBLOCK: whatever slipped in under the name, the open itself never waits.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0) {
        m_error = errno;
        m_outcome = m_error == ELOOP ? Outcome::notRegularFile : Outcome::failed;
        return;
    }
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        m_outcome = Outcome::notRegularFile;
        return;
    }
    // Tried without waiting first, so that a wait for another writer shows in the store's trace.
    int error = lockFile(fd, LOCK_EX | LOCK_NB);
    if (error == EWOULDBLOCK && wait == Wait::upToLimit) {
        // Polled rather than blocked in flock(), so that the wait has an end and can be told.
        QElapsedTimer waited;
        waited.start();
        qCDebug(lcStore).noquote() << "waiting for the lock of" << directory << "held by another writer";
        const int limit = waitLimitMs();
        bool told = false;
        int pauseUs = 500;
        while (error == EWOULDBLOCK && waited.elapsed() < limit) {
            if (!told && waited.elapsed() >= stillWaitingAfterMs) {
                told = true;
                if (stillWaiting)
                    stillWaiting();
            }
            // Jittered, so that writers waiting together do not all try at the same moments.
            QThread::usleep(pauseUs + QRandomGenerator::global()->bounded(pauseUs));
            pauseUs = std::min(pauseUs * 2, 20'000);
            error = lockFile(fd, LOCK_EX | LOCK_NB);
        }
        if (error == 0)
            qCDebug(lcStore) << "took the lock after" << waited.elapsed() << "ms";
    }
    if (error != 0) {
        ::close(fd);
        m_outcome = error == EWOULDBLOCK ? Outcome::busy : Outcome::failed;
        m_error = m_outcome == Outcome::failed ? error : 0;
        return;
    }
    m_fd = fd;
    m_outcome = Outcome::held;
}

StoreLock::~StoreLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // closing the only descriptor of the open file releases the flock
}

} // namespace tessera
