// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/StoreLock_p.h"

#include <QDir>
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
    const int operation = wait == Wait::untilFree ? LOCK_EX : LOCK_EX | LOCK_NB;
    int result = 0;
    do {
        result = ::flock(fd, operation);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        m_error = errno;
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
