// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/PasswordInput_p.h"

#include "cli/CliError_p.h"
#include "cli/CommandLine.h"

#include <QFile>

#include <sys/stat.h>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <termios.h>
#include <unistd.h>

namespace tessera {

namespace PasswordInput {
namespace {

// What the signal handler needs to give the terminal its echo back: set only while a password is
// read, on the one thread that reads it.
termios savedTerminal{};
constexpr int restoringSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
struct sigaction previousActions[std::size(restoringSignals)]{};

extern "C" void restoreTerminalAndRaise(int signal)
{
    ::tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
    for (std::size_t i = 0; i < std::size(restoringSignals); ++i) {
        if (restoringSignals[i] == signal)
            ::sigaction(signal, &previousActions[i], nullptr);
    }
    ::raise(signal);
}

void writeAll(int fd, const QByteArray &bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        done += written;
    }
}

// Reads up to the line end; returns false when input ends (or fails) before it.
bool readLine(QByteArray &line)
{
    for (;;) {
        char c = 0;
        const ssize_t got = ::read(STDIN_FILENO, &c, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        if (c == '\n')
            return true;
        line.append(c);
    }
}

QString withoutLineEnd(QByteArray line)
{
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

} // namespace

QString fromFile(const QString &path)
{
    const QString message = QStringLiteral("Fișierul cu parola „%1” nu poate fi citit: %2.");
    struct stat status
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        throw CliError{
            exitFailed,
            message.arg(path,
                        errno == ENOENT ? QStringLiteral("nu există") : QStringLiteral("nu există drept de citire"))};
    if (S_ISDIR(status.st_mode))
        throw CliError{exitFailed, message.arg(path, QStringLiteral("este un dosar"))};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw CliError{exitFailed, message.arg(path, QStringLiteral("nu există drept de citire"))};
    // A password is one line; what follows it is not read.
    const QByteArray line = file.readLine(64 * 1024);
    if (file.error() != QFileDevice::NoError)
        throw CliError{exitFailed, message.arg(path, QStringLiteral("eroare de citire"))};
    return withoutLineEnd(line);
}

bool canAsk()
{
    return ::isatty(STDIN_FILENO) == 1;
}

std::optional<QString> ask(const QString &prompt)
{
    if (!canAsk() || ::tcgetattr(STDIN_FILENO, &savedTerminal) != 0)
        return std::nullopt;
    int promptFd = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    const bool ownPromptFd = promptFd >= 0;
    if (!ownPromptFd)
        promptFd = STDERR_FILENO;

    struct sigaction restoring
    {
    };
    restoring.sa_handler = restoreTerminalAndRaise;
    sigemptyset(&restoring.sa_mask);
    for (std::size_t i = 0; i < std::size(restoringSignals); ++i)
        ::sigaction(restoringSignals[i], &restoring, &previousActions[i]);

    // The line is still edited as usual (erase, kill); only what is typed is not shown. The line
    // end is, so that the next message starts on a line of its own.
    termios quiet = savedTerminal;
    quiet.c_lflag &= ~tcflag_t(ECHO | ECHOE | ECHOK);
    quiet.c_lflag |= ECHONL;
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    writeAll(promptFd, prompt.toUtf8());

    QByteArray line;
    const bool complete = readLine(line);

    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
    for (std::size_t i = 0; i < std::size(restoringSignals); ++i)
        ::sigaction(restoringSignals[i], &previousActions[i], nullptr);
    if (!complete)
        writeAll(promptFd, "\n");
    if (ownPromptFd)
        ::close(promptFd);
    if (!complete)
        return std::nullopt;
    return withoutLineEnd(line);
}

} // namespace PasswordInput

} // namespace tessera
