// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QHttpServer>
#include <QList>
#include <QPair>
#include <QUrl>

namespace tessera {

/// A plain-HTTP signing peer on 127.0.0.1 for tests: it records every request it gets at
/// /tessera/sign.php and answers each with the status, body and headers set beforehand.
class SigningPeer
{
public:
    struct Received
    {
        QByteArray method;
        QUrl url;
        QList<QPair<QByteArray, QByteArray>> headers; ///< in the order they came
        QByteArray body;
    };

    SigningPeer();

    /// Sets the next answers: `status`, `body` (sent with Content-Type `contentType` when not empty),
    /// and extra headers.
    void answer(int status, QByteArray body, QByteArray contentType = "application/octet-stream",
                QList<QPair<QByteArray, QByteArray>> headers = {});
    /// When set, every answer body is the number of requests received so far, as text.
    void answerWithCount(bool enabled) { m_answerWithCount = enabled; }

    [[nodiscard]] quint16 port() const { return m_port; }
    /// http://127.0.0.1:<port>/tessera/sign.php
    [[nodiscard]] QString endpoint() const;
    [[nodiscard]] const QList<Received> &received() const { return m_received; }
    /// Requests that reached any other path (a redirect that was followed would land there).
    [[nodiscard]] int strayRequests() const { return m_stray; }

private:
    QHttpServer m_server;
    quint16 m_port = 0;
    int m_status = 200;
    QByteArray m_body;
    QByteArray m_contentType;
    QList<QPair<QByteArray, QByteArray>> m_headers;
    bool m_answerWithCount = false;
    QList<Received> m_received;
    int m_stray = 0;
};

} // namespace tessera
