// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QQuickWindow>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace tessera {

/// Prints the CLOCK_MONOTONIC time of the window's first swapped frame, in nanoseconds, on stdout
/// and ends the process at once: the start-up driver compares it with the time it started the
/// process. Teardown is not part of start-up, so nothing is destroyed.
inline void exitAtFirstFrame(QQuickWindow *window)
{
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [] {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::printf("%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
            std::fflush(stdout);
            std::_Exit(0);
        },
        Qt::DirectConnection);
}

} // namespace tessera
