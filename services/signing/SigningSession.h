#pragma once

#include "services/signing/SigningTarget.h"

#include <QList>
#include <QSslCertificate>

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
    /// and kept once they pass. Throws SigningConfigError when they cannot be used; the next call
    /// reads and checks them again.
    [[nodiscard]] const SigningTarget &target();

    /// Returns the session's network access manager, made on first use (redirects are not
    /// followed).
    [[nodiscard]] QNetworkAccessManager &networkAccessManager();

    /// Returns the system's trust store as a list, read on the first call only: Qt parses every
    /// certificate file of the system's folders for it.
    [[nodiscard]] const QList<QSslCertificate> &systemCaCertificates();

    /// Called before each request with the CAs it trusts: drops the idle connections when they
    /// differ from the previous request's, so that a connection verified under one trust setting
    /// never carries a request made under another.
    void matchConnectionsToTrust(const QList<QSslCertificate> &trust);

private:
    std::unique_ptr<QNetworkAccessManager> m_manager;
    std::optional<SigningTarget> m_target;
    std::optional<QList<QSslCertificate>> m_systemCaCertificates;
    std::optional<QList<QSslCertificate>> m_previousTrust;
};

} // namespace tessera
