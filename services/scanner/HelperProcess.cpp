// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/scanner/HelperProcess.h"

#include <sys/socket.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

// Starts a helper program, feeds it input, collects its output and reports how it ended. run()
// makes a socket pair, spawn() gives the child one end as both standard input and output, and a
// poll loop then sends and receives on the other end. Doing both in one loop keeps the two sides
// from blocking each other when both directions fill up. Whatever ends the loop, reap() then
// collects the child, killing it at the deadline. The same deadline bounds the loop and the wait,
// and the loop's flags together with the wait status decide the outcome.
extern char **environ;

namespace tessera {

namespace HelperProcess {

namespace {

using Clock = std::chrono::steady_clock;

// Rounds down, so less than one millisecond left gives 0 and poll returns at once. The upper cap
// keeps a distant deadline within the int that poll takes.
int millisecondsLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : int(std::min<long long>(left, 1 << 30));
}

// Sole owner of a descriptor. It cannot be copied, since two owners would close the same number
// twice.
class Fd
{
public:
    explicit Fd(int fd = -1)
        : m_fd(fd)
    {
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    ~Fd() { reset(); }
    [[nodiscard]] int get() const { return m_fd; }
    void reset()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        // Marks the descriptor as gone, so that the destructor after an early reset() does not
        // close a number that may have been reused.
        m_fd = -1;
    }

private:
    int m_fd;
};

// Builds the null-terminated list that posix_spawn expects. The pointers are borrowed from
// `environ` and `extra`, so both must stay unchanged until the child has started.
std::vector<char *> childEnvironment(const std::vector<std::string> &extra)
{
    std::vector<char *> entries;
    for (char **entry = environ; *entry; ++entry) {
        const std::string_view current(*entry);
        const auto replaced = [&](const std::string &added) {
            // The name keeps its '=', so "PATH=x" replaces "PATH=/bin" but leaves "PATHEXT=y"
            // alone.
            const auto name = added.substr(0, added.find('=') + 1);
            return current.substr(0, name.size()) == name;
        };
        if (std::none_of(extra.begin(), extra.end(), replaced))
            entries.push_back(*entry);
    }
    for (const std::string &added : extra)
        entries.push_back(const_cast<char *>(added.c_str()));
    entries.push_back(nullptr);
    return entries;
}

// Starts the program with both standard input and output on `childEnd`.
pid_t spawn(const std::string &program, const std::vector<std::string> &arguments,
            const std::vector<std::string> &environment, int childEnd)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in the order they are added. The duplicates must exist before the last
    // action closes everything from descriptor 3 up, which normally includes `childEnd` itself.
    posix_spawn_file_actions_adddup2(&actions, childEnd, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, childEnd, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);

    // Default signal handling and an empty mask in the child, whatever the application changed.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    // Without these flags posix_spawn ignores the mask and the default set stored above.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(program.c_str()));
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);

    std::vector<char *> envp = childEnvironment(environment);
    pid_t pid = -1;
    // posix_spawn returns its error number, and the pid is unspecified on failure, so it is set
    // back to the -1 that run() tests.
    if (posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Waits for the child until the deadline, then kills it. Returns its wait status.
int reap(pid_t pid, Clock::time_point deadline, bool &killed)
{
    int status = 0;
    for (;;) {
        // Asked before the clock is checked, so a helper that has already ended keeps its own
        // status even when the deadline has passed.
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR))
            return status;
        if (Clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            killed = true;
            // A killed child still has to be waited for, or it would remain as a zombie. This wait
            // blocks, but only until the kill takes effect.
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
            return status;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

} // namespace

Outcome run(const std::string &program, const std::vector<std::string> &arguments,
            const std::vector<std::string_view> &inputParts, Clock::time_point deadline,
            const std::vector<std::string> &environment, std::size_t maxOutput)
{
    Outcome outcome;
    // One socket carries both directions: a send with MSG_NOSIGNAL to a helper that died cannot
    // raise SIGPIPE in the application, and shutdown() tells the helper where the input ends.
    int ends[2];
    // Close-on-exec keeps both ends out of other programs the application may start meanwhile; the
    // duplicates made in spawn() do not carry the flag.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return outcome;
    Fd ours(ends[0]), theirs(ends[1]);
    const pid_t pid = spawn(program, arguments, environment, theirs.get());
    // The application's copy of the child's end must be closed, otherwise recv() would never
    // report the end of the stream after the helper exits.
    theirs.reset();
    if (pid < 0)
        return outcome;
    ::fcntl(ours.get(), F_SETFL, ::fcntl(ours.get(), F_GETFL) | O_NONBLOCK);

    std::size_t part = 0, offset = 0;
    bool writing = true, reading = true, overflow = false, killed = false;
    // Moves to the next part that has bytes left, and ends the input after the last one. With
    // parts of 20, 0 and 5 bytes, sending the first 20 moves straight to the third. While
    // `writing` is true, `part` is therefore a valid index and the next chunk is not empty.
    auto skipEmptyParts = [&] {
        while (part < inputParts.size() && offset >= inputParts[part].size()) {
            ++part;
            offset = 0;
        }
        if (part == inputParts.size() && writing) {
            ::shutdown(ours.get(), SHUT_WR);
            writing = false;
        }
    };
    // Needed before the first send: with no input at all, the helper sees the end of its input
    // immediately.
    skipEmptyParts();
    char buffer[65536];
    while (reading) {
        // POLLOUT is requested only while input remains. A socket with room to write would
        // otherwise wake poll continually while the helper is just computing.
        pollfd watch{ours.get(), short(POLLIN | (writing ? POLLOUT : 0)), 0};
        const int ready = ::poll(&watch, 1, millisecondsLeft(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break; // time is up (or poll failed): reap() kills the helper
        if (writing && (watch.revents & (POLLOUT | POLLERR | POLLHUP))) {
            const std::string_view chunk = inputParts[part].substr(offset);
            const ssize_t sent = ::send(ours.get(), chunk.data(), chunk.size(), MSG_NOSIGNAL);
            if (sent > 0) {
                // A send may take only part of the chunk; the next round continues from the new
                // offset.
                offset += std::size_t(sent);
                skipEmptyParts();
            } else if (sent < 0 && errno != EAGAIN && errno != EINTR) {
                writing = false; // the helper stopped reading; collect what it says
            }
        }
        // A hang-up can arrive while output is still buffered, so reading goes on until recv()
        // returns 0 or fails for good.
        if (watch.revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t got = ::recv(ours.get(), buffer, sizeof buffer, 0);
            if (got > 0) {
                outcome.output.append(buffer, std::size_t(got));
                // Checked after appending, so the kept output can exceed the limit by up to one
                // buffer. Exactly `maxOutput` bytes are still accepted.
                if (outcome.output.size() > maxOutput) {
                    overflow = true;
                    break;
                }
            } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
                reading = false;
            }
        }
    }
    // After an overflow the helper gets no more time: a deadline of now kills it unless it has
    // already ended.
    const int status = reap(pid, overflow ? Clock::now() : deadline, killed);
    if (killed && !overflow) {
        outcome.exit = Exit::timedOut;
    } else if (overflow || WIFSIGNALED(status)) {
        outcome.exit = Exit::crashed;
        // A helper that overflowed but exited by itself has no signal to report, so SIGKILL stands
        // in for it.
        outcome.status = WIFSIGNALED(status) ? WTERMSIG(status) : SIGKILL;
    } else {
        outcome.exit = Exit::finished;
        outcome.status = WEXITSTATUS(status);
    }
    // `reading` is still true here when the loop stopped before the end of the stream. A helper
    // that exits just before reap() looks would otherwise count as finished with output that was
    // not read to its end.
    if (reading && !killed && outcome.exit == Exit::finished)
        outcome.exit = Exit::timedOut; // poll gave up before the reply ended
    return outcome;
}

} // namespace HelperProcess

} // namespace tessera
