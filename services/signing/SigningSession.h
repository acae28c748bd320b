// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "services/signing/SigningSettings.h"
#include "services/signing/SigningTarget.h"

#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace tessera {

/// What the signing requests of one run of the application or of the command line share: the
/// network access manager (and with it the open connections), the checked settings and the trust
/// of the previous request. Made by whoever runs the flows and passed to SigningClient::sign();
/// used and destroyed on the thread of the application object, while that object exists.
class SigningSession
{
public:
    SigningSession();
    ~SigningSession();
    SigningSession(const SigningSession &) = delete;
    SigningSession &operator=(const SigningSession &) = delete;

    /// Returns the settings of SigningSettings::load(), checked: read and checked on the first call
    /// and kept once they pass, until this process saves signing settings again
    /// (SigningSettingsFile). Throws SigningConfigError when they cannot be used; the next call
    /// reads and checks them again. Where tessera.conf says that the system's secret store holds
    /// the secret and prepare() has not read it, this waits for the store in a nested event loop.
    [[nodiscard]] const SigningTarget &target();

    /// Reads the settings for target() without blocking the thread, the secret store's answer
    /// included, so that target() then has them at once. Throws nothing: settings that cannot be
    /// read are read again, and refused, by target().
    [[nodiscard]] QCoro::Task<void> prepare();

    /// Returns the session's network access manager, made on first use (redirects are not
    /// followed).
    [[nodiscard]] QNetworkAccessManager &networkAccessManager();

    /// Returns the system's trust store as a list, read on the first call only: Qt parses every
    /// certificate file of the system's folders for it.
    [[nodiscard]] const QList<QSslCertificate> &systemCaCertificates();

    /// Opens the connection to the signing service, TLS handshake included, without sending
    /// anything, so that a request made soon after finds it ready. Checks the settings as target()
    /// does and throws what it throws. The handshake trusts the configured CA file, or the system's
    /// store when there is none, as the first try of a request does; a connection that fails is
    /// simply not reused.
    void preconnect();

    /// Returns the TLS configuration of a request that trusts `trust`, or Qt's default (the system's
    /// store) when `trust` is empty. HTTP/1.1 only.
    [[nodiscard]] static QSslConfiguration sslConfiguration(const QList<QSslCertificate> &trust);

    /// Called before each request with the CAs it trusts: drops the idle connections when they
    /// differ from the previous request's, so that a connection verified under one trust setting
    /// never carries a request made under another.
    void matchConnectionsToTrust(const QList<QSslCertificate> &trust);

private:
    // Forgets the settings read before this process last saved signing settings.
    void forgetOutdatedSettings();

    std::unique_ptr<QNetworkAccessManager> m_manager;
    std::optional<SigningTarget> m_target;
    // What prepare() read, for target() to check.
    std::optional<SigningSettings> m_prepared;
    unsigned m_settingsChangeCount = 0;
    std::optional<QList<QSslCertificate>> m_systemCaCertificates;
    std::optional<QList<QSslCertificate>> m_previousTrust;
};

} // namespace tessera
