// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "signer/PrivateFile_p.h"

#include "signer/SignerError.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

namespace tessera {

namespace {

// Writes files and prepares folders that only their owner can access, using POSIX calls directly.
// write() leaves the target alone until the final rename, so a reader finds either the old content
// or the complete new one. Failed system calls surface as SignerError with the text of errno.
std::string reason(int error)
{
    return std::strerror(error);
}

} // namespace

namespace PrivateFile {

void write(const std::string &path, std::string_view content)
{
    // The temporary file sits beside the target because rename() works only within one file
    // system.
    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        throw SignerError("fișierul „" + temporary + "” nu poate fi creat: " + reason(errno));
    // The mode given to open() applies only to a newly created file, so a leftover temporary file
    // gets its mode here, before any content goes in.
    int error = ::fchmod(fd, 0600) == 0 ? 0 : errno;
    const char *data = content.data();
    size_t left = content.size();
    while (error == 0 && left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A write that returns 0 may leave errno at zero; EIO then keeps `error` set, so the
            // incomplete file is not renamed.
            error = errno ? errno : EIO;
            break;
        }
        data += written;
        left -= size_t(written);
    }
    // Syncing before the rename keeps a crash from leaving the final name on content that never
    // reached the disk.
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    // The descriptor is closed even after a failure, and the first error is the one kept.
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        throw SignerError("fișierul „" + path + "” nu poate fi scris: " + reason(error));
    }
}

void ensureFolder(const std::string &path)
{
    struct stat status
    {
    };
    if (::stat(path.c_str(), &status) != 0) {
        std::error_code error;
        const std::filesystem::path folder(path);
        if (folder.has_parent_path())
            std::filesystem::create_directories(folder.parent_path(), error);
        // EEXIST is accepted because another process may have created the folder since the first
        // stat(); the checks below still apply to it.
        if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
            throw SignerError("dosarul „" + path + "” nu poate fi creat: " + reason(errno));
        if (::stat(path.c_str(), &status) != 0)
            throw SignerError("dosarul „" + path + "” nu poate fi citit: " + reason(errno));
    }
    if (!S_ISDIR(status.st_mode))
        throw SignerError("„" + path + "” nu este un dosar");
    // The mask picks the group and other bits: 0750 leaves 050 and is refused, 0700 leaves 0 and
    // passes.
    if ((status.st_mode & 077) != 0) {
        throw SignerError("dosarul „" + path
                          + "” poate fi accesat și de alți utilizatori; "
                            "restrângeți accesul cu „chmod 700 "
                          + path + "”");
    }
}

} // namespace PrivateFile

} // namespace tessera
