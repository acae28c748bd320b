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

QByteArray accept(const Reply &reply)
{
    // The HTTP status decides whenever there is one, whatever Qt's error code says: Qt gives some
    // statuses codes of its own (407 comes as ProxyAuthenticationRequiredError, among its transport
    // codes), and a refusal is a refusal even when its body was cut short.
    if (reply.status) {
        if (*reply.status != 200)
            throw SigningError::serverError(refusalMessage(reply.body, *reply.status));
        if (reply.error != QNetworkReply::NoError)
            throw TransportError(reply.error, reply.errorText);
        return reply.body;
    }
    if (reply.error != QNetworkReply::NoError)
        throw TransportError(reply.error, reply.errorText);
    throw SigningError::badResponse();
}

} // namespace SigningAnswer

} // namespace tessera
