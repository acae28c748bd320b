// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <memory>
#include <mutex>

namespace tessera {

class LinkServer;

/// "Trimite pe telefon": a link on the local network from which phones download one pass,
/// `http://ADDRESS:PORT/TOKEN/NAME.pkpass`, shown as a QR code. Every request for it is served while
/// it is open, from any number of phones.
///
/// A small HTTP server listens on one address only and answers GET and HEAD of exactly that path
/// with the pass (200, `application/vnd.apple.pkpass`, as an attachment, `no-store`); any other
/// path or token gets 404 and any other method 405, both without a body. It holds at most
/// LinkServer::maxConnections connections; one that has not sent its whole request within
/// `requestTimeout` is closed, and when all places are taken a new connection takes the place of
/// the one waiting longest, so idle connections never hold up a phone. The link closes at the
/// first of: `afterDownload` after the first complete download (phones often fetch twice),
/// `lifetime` after it was opened, close() or the destructor. Once closed, nothing listens and no
/// server thread is left.
///
/// A PassLink belongs to the thread it was made on (the GUI thread), which must run an event loop:
/// every signal is emitted there, and every method must be called there. The server's own threads
/// never touch the object. One PassLink opens one link; make another for the next.
class PassLink : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY closed)
    Q_PROPERTY(QUrl url READ url CONSTANT)
    Q_PROPERTY(int secondsLeft READ secondsLeft NOTIFY secondsLeftChanged)

public:
    struct Options
    {
        /// The one address to listen on, one of LocalAddresses::candidates() or loopback; never an
        /// "any" address (see LocalAddresses::isListenable()). Null (the default):
        /// LocalAddresses::defaultAddress().
        QHostAddress address;
        /// The port; 0 (the default) lets the system choose a free one.
        quint16 port = 0;
        /// How long the link stays open at most.
        std::chrono::milliseconds lifetime{std::chrono::minutes(10)};
        /// How long it stays open after the first complete download.
        std::chrono::milliseconds afterDownload{std::chrono::minutes(2)};
        /// How long a client may take to send its whole request head, each wait to send to it, and
        /// each wait without progress for it to take the pass and close. A slower client is cut off.
        std::chrono::milliseconds requestTimeout{std::chrono::seconds(5)};
    };

    explicit PassLink(QObject *parent = nullptr);
    /// Closes the link, if open, without emitting closed().
    ~PassLink() override;

    /// Opens the link to `pass` (the finished archive, served byte for byte), named after the card's
    /// `title` (PassLinkPath::passFileName()). Returns once the server accepts connections.
    /// Throws DeliveryError, with its Romanian text, when the machine has no address for a link
    /// (LocalAddresses::noNetworkMessage()), when `options.address` cannot be used, or when nothing
    /// can listen on it and the port (taken, not this machine's address); nothing is open then. Throws std::logic_error
    /// when this PassLink was opened before, std::invalid_argument for an empty pass.
    void open(const QByteArray &pass, const QString &title, const Options &options);

    /// Checks that a link could listen on `address` and `port` (0: any free port) now, by binding
    /// them and letting go at once, so that a caller can tell before it makes the pass. Throws
    /// DeliveryError, with the words open() would use, when it could not.
    static void checkListenable(const QHostAddress &address, quint16 port);

    /// Closes the link now: emits the downloaded() still due, then closed(). Nothing when it is not
    /// open.
    void close();

    [[nodiscard]] bool isOpen() const { return m_server != nullptr; }
    /// The link, `http://ADDRESS:PORT/TOKEN/NAME.pkpass`; empty before open().
    [[nodiscard]] QUrl url() const { return m_url; }
    /// The address and port listened on (the port the system chose, for port 0).
    [[nodiscard]] QHostAddress address() const { return m_address; }
    [[nodiscard]] quint16 port() const { return m_port; }
    /// The time until the link closes by itself, 0 once it is closed.
    [[nodiscard]] std::chrono::milliseconds timeLeft() const;
    /// timeLeft() in whole seconds, rounded up.
    [[nodiscard]] int secondsLeft() const;
    /// Whether a download completed (a client had the whole pass for a GET).
    [[nodiscard]] bool wasDownloaded() const { return m_downloads > 0; }
    [[nodiscard]] int downloadCount() const { return m_downloads; }

Q_SIGNALS:
    /// A client at `clientAddress` (e.g. "192.168.1.23") had the whole pass for a GET: every byte was
    /// sent and acknowledged and the client closed the connection in order (one that drops it before
    /// the end does not count). The first one shortens the time left to `afterDownload`.
    void downloaded(const QString &clientAddress);
    /// The link closed (time up, or close()); `downloaded` tells whether any download completed.
    /// Nothing listens any more.
    void closed(bool downloaded);
    /// Once a second while open, and when the first download shortens the time left.
    void secondsLeftChanged(int secondsLeft);

private:
    void takeDownloads();
    void shutDown();

    std::unique_ptr<LinkServer> m_server;
    bool m_opened = false;
    QUrl m_url;
    QHostAddress m_address;
    quint16 m_port = 0;
    std::chrono::milliseconds m_afterDownload{0};
    std::chrono::steady_clock::time_point m_closesAt;
    int m_downloads = 0;
    QTimer m_expiry;
    QTimer m_tick;

    std::mutex m_pendingMutex; ///< guards m_pending, which the server's threads append to
    QStringList m_pending;
};

} // namespace tessera
