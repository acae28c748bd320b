// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/signing/SigningAnswer_p.h"

#include "services/signing/SigningError.h"
#include "services/signing/TransportError.h"

#include <QStringDecoder>

namespace tessera {

namespace SigningAnswer {

QString refusalMessage(const QByteArray &body, int status)
{
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString text = decoder(body);
    if (decoder.hasError())
        return QStringLiteral("HTTP ") + QString::number(status);
    return text;
}

bool isTransportFailure(QNetworkReply::NetworkError error)
{
    return (error > QNetworkReply::NoError && error <= QNetworkReply::UnknownNetworkError)
        || (error >= QNetworkReply::ProxyConnectionRefusedError && error <= QNetworkReply::ProxyTimeoutError);
}

QByteArray accept(const Reply &reply)
{
    const auto transportFailure
        = [&reply] { return TransportError(reply.error, reply.errorText, reply.certificateError); };
    // A connection lost or stalled while the body was read: the status is not the service's whole
    // answer, and the body is only part of it.
    if (isTransportFailure(reply.error))
        throw transportFailure();
    // Qt does not always say so when the connection closes before the declared length: it may end
    // the reply as a whole answer, with the error of its status (InternalServerError for a 500) or
    // none.
    if (reply.declaredLength && reply.body.size() < *reply.declaredLength) {
        throw TransportError(
            QNetworkReply::RemoteHostClosedError,
            QStringLiteral("răspunsul s-a oprit la %1 B din %2 B").arg(reply.body.size()).arg(*reply.declaredLength));
    }
    // Otherwise the HTTP status decides whenever there is one, whatever Qt's error code says: Qt
    // gives some statuses codes of its own (401 AuthenticationRequiredError, 407
    // ProxyAuthenticationRequiredError, 500 InternalServerError).
    if (reply.status) {
        if (*reply.status != 200)
            throw SigningError::serverError(refusalMessage(reply.body, *reply.status));
        if (reply.error != QNetworkReply::NoError)
            throw transportFailure();
        return reply.body;
    }
    if (reply.error != QNetworkReply::NoError)
        throw transportFailure();
    throw SigningError::badResponse();
}

} // namespace SigningAnswer

} // namespace tessera
