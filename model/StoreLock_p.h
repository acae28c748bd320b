// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace tessera {

/// The exclusive lock that every writer of a data folder takes before it changes cards.json: an
/// flock() on "cards.json.lock" in the folder. Held from construction to destruction; the kernel
/// drops it when the process dies, so a killed writer leaves nothing stuck.
class StoreLock
{
public:
    enum class Wait { untilFree, never };

    /// Takes the lock of `directory`, which must exist; with Wait::never it is only taken when no
    /// other process holds it.
    StoreLock(const QString &directory, Wait wait);
    ~StoreLock();
    StoreLock(const StoreLock &) = delete;
    StoreLock &operator=(const StoreLock &) = delete;

    [[nodiscard]] bool held() const { return m_fd >= 0; }
    /// The errno that kept the lock from being taken (EWOULDBLOCK: another process holds it); 0
    /// while it is held.
    [[nodiscard]] int error() const { return m_error; }

    /// The name of the lock file in the data folder.
    [[nodiscard]] static QString fileName();

private:
    int m_fd = -1;
    int m_error = 0;
};

} // namespace tessera
