// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/signing/SigningSession.h"

#include "model/SettingsReader.h"
#include "services/signing/SigningConfigError.h"
#include "services/signing/SigningSettings.h"
#include "services/signing/SigningSettingsFile.h"
#include "services/tasks/WaitForTask.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QThread>

namespace tessera {

SigningSession::SigningSession()
    : m_settingsChangeCount(SigningSettingsFile::changeCount())
{
}

// The session must go while the application object still exists: the manager's HTTP thread closes
// its cached TLS connections on the way out and needs the application for that.
SigningSession::~SigningSession() = default;

void SigningSession::forgetOutdatedSettings()
{
    const unsigned changeCount = SigningSettingsFile::changeCount();
    if (changeCount == m_settingsChangeCount)
        return;
    m_settingsChangeCount = changeCount;
    m_target.reset();
    m_prepared.reset();
}

const SigningTarget &SigningSession::target()
{
    forgetOutdatedSettings();
    if (!m_target) {
        std::optional<SigningSettings> settings = std::exchange(m_prepared, std::nullopt);
        if (!settings)
            settings = waitForTask(SigningSettings::loadWithStore(settingsFilePath()));
        m_target = SigningTarget::fromSettings(*settings);
    }
    return *m_target;
}

QCoro::Task<void> SigningSession::prepare()
{
    forgetOutdatedSettings();
    if (m_target || m_prepared)
        co_return;
    const unsigned changeCount = m_settingsChangeCount;
    try {
        SigningSettings settings = co_await SigningSettings::loadWithStore(settingsFilePath());
        // Settings saved while the store was asked are read again by target().
        if (changeCount == SigningSettingsFile::changeCount())
            m_prepared = std::move(settings);
    } catch (const SigningConfigError &) {
        // target() reads the settings again and throws.
    }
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
