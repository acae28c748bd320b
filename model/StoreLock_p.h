// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <functional>

namespace tessera {

/// The exclusive lock that every writer of a data folder takes before it changes cards.json: an
/// flock() on "cards.json.lock" in the folder. Held from construction to destruction; the kernel
/// drops it when the process dies, so a killed writer leaves nothing stuck.
///
/// The lock file is opened without following a symbolic link and only used when it is a regular
/// file: a link would lock whatever it points at (cards.json itself, which every save replaces),
/// and a dangling one would create its target outside the folder.
class StoreLock
{
public:
    enum class Wait {
        upToLimit, ///< tried again and again until it is free, for at most waitLimitMs()
        never, ///< taken only when no other process holds it
    };
    enum class Outcome {
        held,
        busy, ///< another process holds it (still, after the wait)
        notRegularFile, ///< the lock's name is a symbolic link, a folder, a FIFO…; it is not touched
        failed, ///< the file could not be opened or locked; see error()
    };

    /// Takes the lock of `directory`, which must exist. With Wait::upToLimit, `stillWaiting` is
    /// called once when another process has held it for a second.
    StoreLock(const QString &directory, Wait wait, const std::function<void()> &stillWaiting = {});
    ~StoreLock();
    StoreLock(const StoreLock &) = delete;
    StoreLock &operator=(const StoreLock &) = delete;

    [[nodiscard]] bool held() const { return m_outcome == Outcome::held; }
    [[nodiscard]] Outcome outcome() const { return m_outcome; }
    /// The errno that kept the lock from being taken when outcome() is failed; else 0.
    [[nodiscard]] int error() const { return m_error; }
    /// The path of the lock file.
    [[nodiscard]] QString path() const { return m_path; }

    /// The name of the lock file in the data folder.
    [[nodiscard]] static QString fileName();
    /// How long Wait::upToLimit waits: TESSERA_LOCK_WAIT_MS when set to a number, else 10 seconds.
    [[nodiscard]] static int waitLimitMs();
    /// After how long a wait `stillWaiting` is called.
    static constexpr int stillWaitingAfterMs = 1000;

private:
    QString m_path;
    int m_fd = -1;
    int m_error = 0;
    Outcome m_outcome = Outcome::failed;
};

} // namespace tessera
