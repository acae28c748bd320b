#include "SigningClient.h"

#include "SigningAnswer.h"
#include "SigningTarget.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>
#include <QThread>

#include <QCoro/QCoroNetworkReply>

#include <chrono>
#include <memory>

namespace {

using namespace std::chrono_literals;

constexpr auto transferTimeout = 60s;

QPointer<QNetworkAccessManager> &managerInstance()
{
    static QPointer<QNetworkAccessManager> manager;
    return manager;
}

// Deletes the manager while the application object still exists: the manager's HTTP thread
// closes its cached TLS connections on the way out and needs the application for that.
void deleteManager()
{
    delete managerInstance().data();
}

// The process's one network access manager, made on first use on the GUI thread and owned by the
// application object.
QNetworkAccessManager &networkAccessManager()
{
    Q_ASSERT(QCoreApplication::instance());
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    QPointer<QNetworkAccessManager> &manager = managerInstance();
    if (!manager) {
        manager = new QNetworkAccessManager(QCoreApplication::instance());
        manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        qAddPostRoutine(deleteManager);
    }
    return *manager;
}

// Drops idle connections when this request trusts other CAs than the previous one, so that a
// connection verified under one trust setting never carries a request made under another.
void matchConnectionsToTrust(QNetworkAccessManager &manager, const QList<QSslCertificate> &trust)
{
    static QList<QSslCertificate> previous;
    static bool first = true;
    if (!first && trust != previous)
        manager.clearConnectionCache();
    first = false;
    previous = trust;
}

// The checked process settings: checked on first use and kept once they pass. A static whose
// initialiser throws stays uninitialised, so a failed check is repeated on the next call.
const SigningTarget &processTarget()
{
    static const SigningTarget target = SigningTarget::fromSettings(SigningSettings::load());
    return target;
}

// The system's trust store as a list, read once per process and only when a request needs it
// alongside a CA file: Qt parses every certificate file of the system's folders for it, which
// costs more than drawing, signing and packing a pass together.
const QList<QSslCertificate> &systemCaCertificates()
{
    static const QList<QSslCertificate> certificates = QSslConfiguration::systemCaCertificates();
    return certificates;
}

// A request that trusts `trust`, or Qt's default trust (the system's store, whose certificates
// OpenSSL looks up by subject as a handshake needs them) when `trust` is empty.
QNetworkRequest makeRequest(const SigningTarget &target, const QList<QSslCertificate> &trust)
{
    QNetworkRequest request(target.endpoint);
    request.setTransferTimeout(int(std::chrono::milliseconds(transferTimeout).count()));
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setRawHeader("Content-Type", "application/octet-stream");
    request.setRawHeader("X-Tessera-Secret", target.secret);
    if (!trust.isEmpty()) {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.setCaCertificates(trust);
        request.setSslConfiguration(ssl);
    }
    return request;
}

struct DeleteLater
{
    void operator()(QObject *object) const { object->deleteLater(); }
};

using ReplyPointer = std::unique_ptr<QNetworkReply, DeleteLater>;

ReplyPointer post(QNetworkAccessManager &manager, const SigningTarget &target, const QByteArray &manifest,
                  const QList<QSslCertificate> &trust)
{
    matchConnectionsToTrust(manager, trust);
    return ReplyPointer(manager.post(makeRequest(target, trust), manifest));
}

QCoro::Task<QByteArray> send(QByteArray manifest, SigningTarget target)
{
    QNetworkAccessManager &manager = networkAccessManager();
    // With a CA file the service is trusted when the CA file or the system's store vouches for it.
    // Setting any CA list stops Qt's lookup in the system's store, so that union means reading the
    // whole store up front. The CA file alone is tried first instead, and only a failed handshake
    // is tried again with the union: the same services are accepted, and as the request is sent
    // only over a finished handshake, the service never sees it twice.
    ReplyPointer reply = post(manager, target, manifest, target.caFileCertificates);
    co_await reply.get();
    if (!target.caFileCertificates.isEmpty() && reply->error() == QNetworkReply::SslHandshakeFailedError) {
        reply = post(manager, target, manifest, systemCaCertificates() + target.caFileCertificates);
        co_await reply.get();
    }

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    co_return SigningAnswer::accept({ reply->error(), reply->errorString(),
                                      status.isValid() ? std::optional<int>(status.toInt()) : std::nullopt,
                                      reply->readAll() });
}

} // namespace

namespace SigningClient {

QCoro::Task<QByteArray> sign(QByteArray manifest)
{
    const SigningTarget &target = processTarget();
    co_return co_await send(std::move(manifest), target);
}

QCoro::Task<QByteArray> sign(QByteArray manifest, SigningSettings settings)
{
    SigningTarget target = SigningTarget::fromSettings(settings);
    co_return co_await send(std::move(manifest), std::move(target));
}

} // namespace SigningClient
