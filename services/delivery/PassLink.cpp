// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/delivery/PassLink.h"

#include "services/delivery/DeliveryError.h"
#include "services/delivery/LinkServer_p.h"
#include "services/delivery/LocalAddresses.h"
#include "services/delivery/PassLinkPath.h"
#include "services/errors/FailureText.h"

#include <stdexcept>

namespace tessera {

namespace {

using Clock = std::chrono::steady_clock;

// Runs one link from opening to closing around a LinkServer. open() settles the address and path,
// binds and starts the server, then arms m_expiry, which ends the link, and m_tick, which reports
// the countdown. Finished downloads arrive on server threads, wait in m_pending under its mutex,
// and are counted and announced by takeDownloads() on the object's own thread. A non-null m_server
// means the link is open; m_closesAt and m_expiry hold the same deadline and have to change
// together.
QString hostText(const QHostAddress &address)
{
    return address.protocol() == QAbstractSocket::IPv6Protocol ? u'[' + address.toString() + u']' : address.toString();
}

QString bindFailure(const QHostAddress &address, quint16 port, const Failure &failure)
{
    // "eroarea de sistem 98": the system's error number follows the words without a colon.
    const QString cause = failure.detail.isEmpty() ? describeFailure(failure.reason)
                                                   : describeFailure(failure.reason) + u' ' + failure.detail;
    const QString where = port == 0 ? hostText(address) : hostText(address) + u':' + QString::number(port);
    return QStringLiteral("Legătura nu poate asculta pe %1: %2.").arg(where, cause);
}

} // namespace

PassLink::PassLink(QObject *parent)
    : QObject(parent)
{
    m_expiry.setSingleShot(true);
    // A coarse timer may be off by 5%, which is 30 seconds over a lifetime of 10 minutes.
    m_expiry.setTimerType(Qt::PreciseTimer);
    connect(&m_expiry, &QTimer::timeout, this, &PassLink::close);
    m_tick.setInterval(std::chrono::seconds(1));
    connect(&m_tick, &QTimer::timeout, this, [this] { Q_EMIT secondsLeftChanged(secondsLeft()); });
}

PassLink::~PassLink()
{
    // Joins the server's threads while m_pendingMutex and m_pending still exist; they are declared
    // after m_server, so they would be destroyed before it.
    shutDown();
}

void PassLink::open(const QByteArray &pass, const QString &title, const Options &options)
{
    if (m_opened)
        throw std::logic_error("PassLink::open: this link was opened before");
    if (pass.isEmpty())
        throw std::invalid_argument("PassLink::open: no pass");
    QHostAddress address = options.address;
    if (address.isNull()) {
        const auto chosen = LocalAddresses::defaultAddress();
        if (!chosen)
            throw DeliveryError(LocalAddresses::noNetworkMessage());
        address = chosen->address;
    }
    if (!LocalAddresses::isListenable(address)) {
        throw DeliveryError(
            QStringLiteral("Adresa %1 nu poate fi folosită pentru legătură; alegeți o adresă a calculatorului.")
                .arg(address.toString()));
    }

    const QString name = PassLinkPath::passFileName(title);
    const QString path = PassLinkPath::path(PassLinkPath::newToken(), name);
    LinkServer::Answer answer{path.toStdString(), QString(name + QStringLiteral(".pkpass")).toStdString(),
                              pass.toStdString()};
    // Stays in a local until it accepts, so a throw below leaves m_server null and m_opened false,
    // and open() may be tried again.
    auto server
        = std::make_unique<LinkServer>(std::move(answer), options.requestTimeout, [this](const QString &client) {
              // On a server thread: the address is handed to this object's thread.
              {
                  const std::lock_guard lock(m_pendingMutex);
                  m_pending.append(client);
              }
              // The client waits in m_pending instead of travelling with the queued call, so
              // close() can collect it early; the call then finds an empty list.
              QMetaObject::invokeMethod(this, &PassLink::takeDownloads, Qt::QueuedConnection);
          });
    const Result<int> bound = server->bindTo(address, options.port);
    if (const auto *failure = std::get_if<Failure>(&bound))
        throw DeliveryError(bindFailure(address, options.port, *failure));
    const int port = std::get<int>(bound);
    server->start();

    m_server = std::move(server);
    m_opened = true;
    m_address = address;
    m_port = quint16(port);
    m_afterDownload = options.afterDownload;
    m_url = QUrl(QStringLiteral("http://%1:%2%3").arg(hostText(m_address)).arg(m_port).arg(path), QUrl::StrictMode);
    m_closesAt = Clock::now() + options.lifetime;
    m_expiry.start(options.lifetime);
    m_tick.start();
}

void PassLink::checkListenable(const QHostAddress &address, quint16 port)
{
    LinkServer probe({}, std::chrono::milliseconds(0), {});
    const Result<int> bound = probe.bindTo(address, port);
    probe.shutDown();
    if (const auto *failure = std::get_if<Failure>(&bound))
        throw DeliveryError(bindFailure(address, port, *failure));
}

void PassLink::close()
{
    if (!m_server)
        return;
    // Comes first because it joins the workers: afterwards nothing can be added to m_pending, and
    // closed() reports the final count.
    shutDown();
    takeDownloads(); // those that completed before the server stopped
    Q_EMIT secondsLeftChanged(0);
    Q_EMIT closed(m_downloads > 0);
}

void PassLink::shutDown()
{
    m_expiry.stop();
    m_tick.stop();
    if (const std::unique_ptr<LinkServer> server = std::move(m_server))
        server->shutDown();
}

std::chrono::milliseconds PassLink::timeLeft() const
{
    if (!m_server)
        return std::chrono::milliseconds(0);
    return std::max(std::chrono::milliseconds(0),
                    std::chrono::ceil<std::chrono::milliseconds>(m_closesAt - Clock::now()));
}

int PassLink::secondsLeft() const
{
    // Rounding up keeps 0 for a link with no time left: 1 ms shows as 1, 119200 ms as 120.
    return int(std::chrono::ceil<std::chrono::seconds>(timeLeft()).count());
}

void PassLink::takeDownloads()
{
    QStringList clients;
    {
        // Held for the swap alone, so slots of downloaded() run without the mutex.
        const std::lock_guard lock(m_pendingMutex);
        clients.swap(m_pending);
    }
    for (const QString &client : std::as_const(clients)) {
        // m_server is null when close() calls this, so a late first download does not start
        // m_expiry again.
        if (m_downloads++ == 0 && m_server) {
            const Clock::time_point graceEnd = Clock::now() + m_afterDownload;
            // Only shortens: with 10 minutes in all and 2 after a download, one at minute 3 ends
            // the link at minute 5, but one at minute 9 leaves it at 10.
            if (graceEnd < m_closesAt) {
                m_closesAt = graceEnd;
                m_expiry.start(m_afterDownload);
                Q_EMIT secondsLeftChanged(secondsLeft());
            }
        }
        Q_EMIT downloaded(client);
    }
}

} // namespace tessera
