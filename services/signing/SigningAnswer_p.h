// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QSslError>
#include <QString>

#include <optional>

namespace tessera {

/// What the signing client makes of the service's answer, apart from the network: a pure function,
/// so that every status and body can be tried without a server.
namespace SigningAnswer {

/// The parts of a finished reply that decide the outcome.
struct Reply
{
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorText; ///< Qt's description of `error`
    std::optional<int> status; ///< the HTTP status, absent when the answer was not HTTP
    QByteArray body;
    /// The first error found in the service's certificate, when the TLS handshake failed on it.
    std::optional<QSslError::SslError> certificateError;
    /// The length the answer's Content-Length declares for `body`; absent without one, or when the
    /// body came compressed and `body` is what it inflated to.
    std::optional<qint64> declaredLength;
};

/// Returns true for Qt's codes of a failed transport: the network (connection refused or closed,
/// host not found, time-out, cancelled, TLS) and the connection to a proxy. Qt's codes for HTTP
/// statuses are not among them, nor the proxy's demand for credentials (407).
[[nodiscard]] bool isTransportFailure(QNetworkReply::NetworkError error);

/// Returns the body of a 200 answer unchanged: the signature. Throws TransportError whenever the
/// transport failed (isTransportFailure()), also after a status came, and when the body is shorter
/// than its declared length (RemoteHostClosedError): a body cut short or stalled is not the
/// service's whole answer, whatever its status. Else throws SigningError::serverError
/// for every status but 200, whatever Qt's error code, with the body as UTF-8 text or
/// "HTTP <status>" when the body is not valid UTF-8; TransportError for a 200 answer with any other
/// error; SigningError::badResponse when there is neither a status nor an error.
[[nodiscard]] QByteArray accept(const Reply &reply);

/// Returns the message of a refusal: `body` as UTF-8 text, or "HTTP <status>" when it is not valid
/// UTF-8.
[[nodiscard]] QString refusalMessage(const QByteArray &body, int status);

} // namespace SigningAnswer

} // namespace tessera
