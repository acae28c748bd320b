// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/services/signing/SigningPeer.h"

#include <QHttpServerRequest>
#include <QHttpServerResponse>

namespace tessera {

namespace {

// A local HTTP server that plays the signing endpoint for tests. It records each request to the
// signing path and gives the answer set beforehand, while requests to other paths are counted
// apart. The handlers run from the Qt event loop, so it must be running while a client waits.
QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    default:
        return "OTHER";
    }
}

} // namespace

SigningPeer::SigningPeer()
{
    m_server.route(QStringLiteral("/tessera/sign.php"), [this](const QHttpServerRequest &request) {
        m_received.append({methodName(request.method()), request.url(), request.headers(), request.body()});
        // The request is already recorded, so the first one is answered with "1". The configured
        // status, type and headers still apply.
        const QByteArray body = m_answerWithCount ? QByteArray::number(m_received.size()) : m_body;
        QHttpServerResponse response = m_contentType.isEmpty()
            ? QHttpServerResponse(body, QHttpServerResponse::StatusCode(m_status))
            : QHttpServerResponse(m_contentType, body, QHttpServerResponse::StatusCode(m_status));
        for (const auto &[name, value] : m_headers)
            response.addHeader(name, value);
        return response;
    });
    // Registered after the signing path, because this pattern would match that one too. It answers
    // 200, so only the counter reveals a stray request.
    m_server.route(QStringLiteral("/<arg>"), [this](const QUrl &, const QHttpServerRequest &) {
        ++m_stray;
        return QHttpServerResponse("application/octet-stream", QByteArray("stray"),
                                   QHttpServerResponse::StatusCode::Ok);
    });
    // Port 0 lets the system pick a free port, which `endpoint` then puts in the URL.
    m_port = m_server.listen(QHostAddress::LocalHost, 0);
}

// Replaces the whole answer for later requests. Recorded requests and the counting mode are left
// as they were.
void SigningPeer::answer(int status, QByteArray body, QByteArray contentType,
                         QList<QPair<QByteArray, QByteArray>> headers)
{
    m_status = status;
    m_body = std::move(body);
    m_contentType = std::move(contentType);
    m_headers = std::move(headers);
}

QString SigningPeer::endpoint() const
{
    return QStringLiteral("http://127.0.0.1:%1/tessera/sign.php").arg(m_port);
}

} // namespace tessera
