#include "SigningAnswer.h"

#include "SigningError.h"
#include "TransportError.h"

#include <QStringDecoder>

namespace {

// Errors that Qt raises below HTTP (sockets, TLS, proxies, time-outs): with them the answer, if
// any, is incomplete. The remaining codes are Qt's names for HTTP statuses.
bool isTransportFailure(QNetworkReply::NetworkError error)
{
    const int code = int(error);
    return (code >= 1 && code < 100) || (code >= 101 && code < 200);
}

} // namespace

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

QByteArray accept(const Reply &reply)
{
    if (isTransportFailure(reply.error) || (!reply.status && reply.error != QNetworkReply::NoError))
        throw TransportError(reply.error, reply.errorText);
    if (!reply.status)
        throw SigningError::badResponse();
    if (*reply.status == 200) {
        if (reply.error != QNetworkReply::NoError)
            throw TransportError(reply.error, reply.errorText);
        return reply.body;
    }
    throw SigningError::serverError(refusalMessage(reply.body, *reply.status));
}

} // namespace SigningAnswer
