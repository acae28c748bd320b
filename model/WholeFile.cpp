// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/WholeFile_p.h"

#include "model/PlainPaths.h"

#include <QFile>

#include <sys/mman.h>
#include <sys/stat.h>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace tessera {

namespace {

// Files from this size up are read into huge pages (unless the plain paths are forced); smaller ones
// into ordinary memory.
constexpr std::size_t hugePageThreshold = std::size_t{4} * 1024 * 1024;
constexpr std::size_t hugePageSize = std::size_t{2} * 1024 * 1024;

// Reads exactly `size` bytes from `fd` into `into`; false on an error or a file that got shorter.
bool readFully(int fd, char *into, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, into + done, size - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += std::size_t(got);
    }
    return true;
}

} // namespace

WholeFile::WholeFile(const QString &path, Links links, qint64 maxBytes)
{
    // O_NONBLOCK only keeps the open of a FIFO from waiting for a writer; nothing but a regular
    // file is read, and for those it changes nothing.
    const int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (links == Links::refuse ? O_NOFOLLOW : 0);
    const int fd = ::open(QFile::encodeName(path).constData(), flags);
    if (fd < 0) {
        m_status = errno == ENOENT || errno == ENOTDIR ? Status::missing : Status::failed;
        return;
    }
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        return;
    }
    m_stamp = FileStamp::fromStatus(info);
    if (!S_ISREG(info.st_mode) || (maxBytes >= 0 && info.st_size > maxBytes)) {
        ::close(fd);
        m_status = S_ISREG(info.st_mode) ? Status::tooLarge : Status::notRegularFile;
        return;
    }
    m_size = std::size_t(info.st_size);
    if (m_size >= hugePageThreshold && !PlainPaths::forced()) {
        m_mapped = (m_size + hugePageSize - 1) / hugePageSize * hugePageSize;
        m_data = ::mmap(nullptr, m_mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m_data == MAP_FAILED) {
            m_data = nullptr;
            m_mapped = 0;
        } else {
            (void)::madvise(m_data, m_mapped, MADV_HUGEPAGE); // a hint; ordinary pages otherwise
        }
    }
    if (!m_data && m_size > 0)
        m_data = std::malloc(m_size);
    const bool ok = (m_data || m_size == 0) && readFully(fd, static_cast<char *>(m_data), m_size);
    // A file that grew meanwhile is not read whole: it counts as unreadable, like one that shrank.
    char extra = 0;
    const bool atEnd = ok && ::read(fd, &extra, 1) == 0;
    ::close(fd);
    m_status = ok && atEnd ? Status::read : Status::failed;
    if (m_status != Status::read)
        m_size = 0;
}

WholeFile::~WholeFile()
{
    if (m_mapped)
        ::munmap(m_data, m_mapped);
    else
        std::free(m_data);
}

} // namespace tessera
