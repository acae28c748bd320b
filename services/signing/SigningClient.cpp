// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/signing/SigningClient.h"

#include "services/signing/SigningAnswer_p.h"
#include "services/signing/SigningLog_p.h"
#include "services/signing/SigningSession.h"
#include "services/signing/SigningTarget.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>

#include <QCoro/QCoroNetworkReply>

#include <memory>

namespace tessera {

namespace {

constexpr char certificateErrorProperty[] = "tesseraCertificateError";

// A request that trusts `trust`, or Qt's default trust (the system's store, whose certificates
// OpenSSL looks up by subject as a handshake needs them) when `trust` is empty.
QNetworkRequest makeRequest(const SigningTarget &target, const QList<QSslCertificate> &trust)
{
    QNetworkRequest request(target.endpoint);
    request.setTransferTimeout(int(target.transferTimeout.count()));
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setRawHeader("Content-Type", "application/octet-stream");
    request.setRawHeader("X-Tessera-Secret", target.secret);
    request.setSslConfiguration(SigningSession::sslConfiguration(trust));
    return request;
}

struct DeleteLater
{
    void operator()(QObject *object) const { object->deleteLater(); }
};

using ReplyPointer = std::unique_ptr<QNetworkReply, DeleteLater>;

ReplyPointer post(SigningSession &session, const SigningTarget &target, const QByteArray &manifest,
                  const QList<QSslCertificate> &trust)
{
    session.matchConnectionsToTrust(trust);
    ReplyPointer reply(session.networkAccessManager().post(makeRequest(target, trust), manifest));
    // Kept on the reply, so that a failed handshake can say what was wrong with the certificate.
    QObject::connect(reply.get(), &QNetworkReply::sslErrors, reply.get(), [answer = reply.get()](const auto &errors) {
        if (!errors.isEmpty())
            answer->setProperty(certificateErrorProperty, int(errors.first().error()));
    });
    return reply;
}

// The Content-Length of an answer that came uncompressed: Qt inflates a compressed one, and then
// the length is not that of the body it gives.
std::optional<qint64> declaredLengthOf(const QNetworkReply &reply)
{
    const QByteArray encoding = reply.rawHeader("Content-Encoding").trimmed();
    const QVariant length = reply.header(QNetworkRequest::ContentLengthHeader);
    if (!length.isValid() || (!encoding.isEmpty() && encoding.compare("identity", Qt::CaseInsensitive) != 0))
        return std::nullopt;
    return length.toLongLong();
}

std::optional<QSslError::SslError> certificateErrorOf(const QNetworkReply &reply)
{
    const QVariant error = reply.property(certificateErrorProperty);
    return error.isValid() ? std::optional(QSslError::SslError(error.toInt())) : std::nullopt;
}

// What the service answered, for the "tessera.signing" trace: the status and the size of the body,
// or how the transport failed. Neither the request's secret nor the body is written.
void traceAnswer(const QNetworkReply &reply, const QVariant &status)
{
    if (!lcSigning().isDebugEnabled())
        return;
    const QNetworkReply::NetworkError error = reply.error();
    if (error == QNetworkReply::TimeoutError || error == QNetworkReply::OperationCanceledError)
        qCDebug(lcSigning).noquote() << "time-out after" << reply.request().transferTimeout()
                                     << "ms:" << reply.errorString();
    else if (SigningAnswer::isTransportFailure(error))
        qCDebug(lcSigning).noquote() << "transport failure" << error << reply.errorString();
    if (!status.isValid()) {
        if (error == QNetworkReply::NoError)
            qCDebug(lcSigning) << "garbled answer: no HTTP status";
        return;
    }
    qCDebug(lcSigning).noquote() << "HTTP" << status.toInt() << "with" << reply.bytesAvailable() << "bytes";
}

QCoro::Task<QByteArray> send(QByteArray manifest, SigningTarget target, SigningSession &session)
{
    // With a CA file the service is trusted when the CA file or the system's store vouches for it.
    // Setting any CA list stops Qt's lookup in the system's store, so that union means reading the
    // whole store up front. The CA file alone is tried first instead, and only a failed handshake
    // is tried again with the union: the same services are accepted, and as the request is sent
    // only over a finished handshake, the service never sees it twice.
    ReplyPointer reply = post(session, target, manifest, target.caFileCertificates);
    co_await reply.get();
    if (!target.caFileCertificates.isEmpty() && reply->error() == QNetworkReply::SslHandshakeFailedError) {
        reply = post(session, target, manifest, session.systemCaCertificates() + target.caFileCertificates);
        co_await reply.get();
    }

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    traceAnswer(*reply, status);
    co_return SigningAnswer::accept({reply->error(), reply->errorString(),
                                     status.isValid() ? std::optional<int>(status.toInt()) : std::nullopt,
                                     reply->readAll(), certificateErrorOf(*reply), declaredLengthOf(*reply)});
}

} // namespace

namespace SigningClient {

QCoro::Task<QByteArray> sign(QByteArray manifest, SigningSession &session)
{
    co_await session.prepare();
    SigningTarget target = session.target();
    co_return co_await send(std::move(manifest), std::move(target), session);
}

QCoro::Task<QByteArray> sign(QByteArray manifest, SigningSettings settings)
{
    SigningTarget target = SigningTarget::fromSettings(settings);
    // A session of this call's own, made after the check so that nothing is set up for settings
    // that fail it; declared before the reply, so that the reply goes first.
    SigningSession session;
    co_return co_await send(std::move(manifest), std::move(target), session);
}

} // namespace SigningClient

} // namespace tessera
