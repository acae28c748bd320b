// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/viewmodels/DesktopShare.h"

#include <QStandardPaths>
#include <QTimer>
#include <QVariantMap>

namespace tessera {

namespace {

// Hands one file, m_path, to desktop tools that run as child processes, without blocking the
// caller. The constructor asks KDE Connect for its reachable devices, and sendWithKdeConnect()
// accepts only ids from that list. Sending, mailing and opening go through run(), which starts the
// tool, limits its time and turns its exit into a message.
const QString kdeConnect = QStringLiteral("kdeconnect-cli");
constexpr int toolTimeoutMs = 15000;

// The first line a tool said on stderr, without control characters, for the failure line.
QString firstLine(const QByteArray &bytes)
{
    // Cut to one line and 200 characters, so that a talkative tool cannot flood the message.
    QString line = QString::fromLocal8Bit(bytes).section(u'\n', 0, 0).trimmed();
    line.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    return line.left(200);
}

} // namespace

// Returns before the device list is known: m_devices stays empty until the tool ends, and
// devicesChanged() is emitted only if it found some.
DesktopShare::DesktopShare(QString path, QObject *parent)
    : QObject(parent)
    , m_path(std::move(path))
{
    if (QStandardPaths::findExecutable(kdeConnect).isEmpty())
        return;
    auto *list = new QProcess(this);
    connect(list, &QProcess::finished, this, [this, list](int code, QProcess::ExitStatus status) {
        list->deleteLater();
        if (status != QProcess::NormalExit || code != 0)
            return; // no daemon, or it failed: KDE Connect is simply not offered
        m_devices = parseDevices(list->readAllStandardOutput());
        if (!m_devices.isEmpty())
            Q_EMIT devicesChanged();
    });
    // A tool that fails to start never emits finished(), so the process is released here as well.
    connect(list, &QProcess::errorOccurred, list, &QObject::deleteLater);
    list->start(kdeConnect, {QStringLiteral("--list-available"), QStringLiteral("--id-name-only")});
}

DesktopShare::~DesktopShare() = default;

// Splits at the first space only, so that names may contain spaces: "ab_12 My Phone" gives the id
// "ab_12" and the name "My Phone". Lines without a space are skipped. The id check also keeps out
// anything starting with "-", which the tool could take for an option.
QList<std::pair<QString, QString>> DesktopShare::parseDevices(const QByteArray &output)
{
    QList<std::pair<QString, QString>> devices;
    for (const QByteArray &line : output.split('\n')) {
        const QString text = QString::fromUtf8(line).trimmed();
        const qsizetype space = text.indexOf(u' ');
        if (space <= 0)
            continue;
        const QString id = text.left(space);
        // Device ids are letters, digits and "_"; anything else is not a device line.
        if (!std::all_of(id.begin(), id.end(), [](QChar c) { return c.isLetterOrNumber() || c == u'_'; }))
            continue;
        devices.append({id, text.mid(space + 1).trimmed()});
    }
    return devices;
}

QVariantList DesktopShare::devices() const
{
    QVariantList list;
    for (const auto &[id, name] : m_devices)
        list.append(QVariantMap{{QStringLiteral("id"), id}, {QStringLiteral("name"), name}});
    return list;
}

bool DesktopShare::canEmail()
{
    return !QStandardPaths::findExecutable(QStringLiteral("xdg-email")).isEmpty();
}

bool DesktopShare::canOpen()
{
    return !QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty();
}

void DesktopShare::sendWithKdeConnect(const QString &deviceId)
{
    // The entry found also supplies the device name for the success message.
    const auto device = std::find_if(m_devices.cbegin(), m_devices.cend(),
                                     [&](const auto &known) { return known.first == deviceId; });
    if (device == m_devices.cend())
        return; // only the devices KDE Connect listed
    run(kdeConnect, {QStringLiteral("--share"), m_path, QStringLiteral("--device"), deviceId},
        QStringLiteral("Trimis cu KDE Connect la %1.").arg(device->second),
        QStringLiteral("KDE Connect nu a putut trimite pass-ul"));
}

// Success means that xdg-email exited with code 0, not that a mail was sent.
void DesktopShare::email()
{
    run(QStringLiteral("xdg-email"), {QStringLiteral("--attach"), m_path},
        QStringLiteral("Programul de e-mail a deschis un mesaj cu pass-ul atașat."),
        QStringLiteral("Programul de e-mail nu a putut fi deschis"));
}

void DesktopShare::open()
{
    run(QStringLiteral("xdg-open"), {m_path}, QStringLiteral("Pass-ul a fost deschis."),
        QStringLiteral("Pass-ul nu a putut fi deschis pe acest calculator"));
}

// Returns at once; the outcome arrives later through setMessage(). Each call has its own process,
// so with several running the last to end sets the message. The processes are children of this
// object, and destroying it kills those still running.
void DesktopShare::run(const QString &program, const QStringList &arguments, const QString &success,
                       const QString &failure)
{
    // The tool gets its arguments as a list, never through a shell.
    auto *process = new QProcess(this);
    process->setProgram(program);
    process->setArguments(arguments);
    // The texts are captured by copy, because the references passed to run() are gone when the
    // tool ends.
    connect(process, &QProcess::finished, this, [=, this](int code, QProcess::ExitStatus status) {
        process->deleteLater();
        if (status == QProcess::NormalExit && code == 0) {
            setMessage(success, false);
            return;
        }
        const QString said = firstLine(process->readAllStandardError());
        // With "no device" on stderr the message ends in " (no device)."; with nothing there, in a
        // plain full stop.
        setMessage(failure + (said.isEmpty() ? QStringLiteral(".") : QStringLiteral(" (%1).").arg(said)), true);
    });
    connect(process, &QProcess::errorOccurred, this, [=, this](QProcess::ProcessError error) {
        // No finished() follows a failed start, so it is reported here. A crash emits both signals
        // and is left to the handler above, which avoids a second message.
        if (error == QProcess::FailedToStart) {
            process->deleteLater();
            setMessage(failure + QStringLiteral(": programul %1 nu pornește.").arg(program), true);
        } else if (error == QProcess::Timedout) {
            process->kill();
        }
    });
    process->start();
    // With the process as context the timer dies with it. A tool still running after 15 seconds is
    // killed, which counts as a crash exit and so yields the failure message.
    QTimer::singleShot(toolTimeoutMs, process, [process] {
        if (process->state() != QProcess::NotRunning)
            process->kill();
    });
}

void DesktopShare::setMessage(const QString &message, bool failed)
{
    m_message = message;
    m_failed = failed;
    Q_EMIT messageChanged();
}

} // namespace tessera
