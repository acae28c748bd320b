#pragma once

#include <QByteArray>
#include <QNetworkReply>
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
};

/// Returns the body of a 200 answer unchanged: the signature. Throws SigningError::serverError for
/// every other status, whatever Qt's error code, with the body as UTF-8 text or "HTTP <status>" when
/// the body is not valid UTF-8; TransportError for a 200 answer with an error (cut short) and for
/// any error without a status (network, TLS, time-out); SigningError::badResponse when there is
/// neither a status nor an error.
[[nodiscard]] QByteArray accept(const Reply &reply);

/// Returns the message of a refusal: `body` as UTF-8 text, or "HTTP <status>" when it is not valid
/// UTF-8.
[[nodiscard]] QString refusalMessage(const QByteArray &body, int status);

} // namespace SigningAnswer

} // namespace tessera
