// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/signing/SigningSession.h"

#include "services/signing/SigningSettings.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QThread>

namespace tessera {

SigningSession::SigningSession() = default;

// The session must go while the application object still exists: the manager's HTTP thread closes
// its cached TLS connections on the way out and needs the application for that.
SigningSession::~SigningSession() = default;

const SigningTarget &SigningSession::target()
{
    if (!m_target)
        m_target = SigningTarget::fromSettings(SigningSettings::load());
    return *m_target;
}

QNetworkAccessManager &SigningSession::networkAccessManager()
{
    Q_ASSERT(QCoreApplication::instance());
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    if (!m_manager) {
        m_manager = std::make_unique<QNetworkAccessManager>();
        m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    }
    return *m_manager;
}

const QList<QSslCertificate> &SigningSession::systemCaCertificates()
{
    if (!m_systemCaCertificates)
        m_systemCaCertificates = QSslConfiguration::systemCaCertificates();
    return *m_systemCaCertificates;
}

void SigningSession::preconnect()
{
    const SigningTarget &checked = target();
    const QUrl &endpoint = checked.endpoint;
    matchConnectionsToTrust(checked.caFileCertificates);
    if (endpoint.scheme() == u"https") {
        networkAccessManager().connectToHostEncrypted(endpoint.host(), quint16(endpoint.port(443)),
                                                      sslConfiguration(checked.caFileCertificates));
    } else {
        networkAccessManager().connectToHost(endpoint.host(), quint16(endpoint.port(80)));
    }
}

QSslConfiguration SigningSession::sslConfiguration(const QList<QSslCertificate> &trust)
{
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    if (!trust.isEmpty())
        ssl.setCaCertificates(trust);
    ssl.setAllowedNextProtocols({QSslConfiguration::NextProtocolHttp1_1});
    return ssl;
}

void SigningSession::matchConnectionsToTrust(const QList<QSslCertificate> &trust)
{
    if (m_previousTrust && *m_previousTrust != trust)
        networkAccessManager().clearConnectionCache();
    m_previousTrust = trust;
}

} // namespace tessera
