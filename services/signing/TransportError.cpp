// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/signing/TransportError.h"

namespace tessera {

namespace {

QString certificateCause(QSslError::SslError error)
{
    switch (error) {
    case QSslError::HostNameMismatch:
        return QStringLiteral("certificatul serverului este pentru alt nume");
    case QSslError::CertificateExpired:
        return QStringLiteral("certificatul serverului a expirat");
    case QSslError::CertificateNotYetValid:
        return QStringLiteral("certificatul serverului nu este încă valabil");
    case QSslError::CertificateRevoked:
        return QStringLiteral("certificatul serverului a fost revocat");
    case QSslError::SelfSignedCertificate:
    case QSslError::SelfSignedCertificateInChain:
    case QSslError::UnableToGetIssuerCertificate:
    case QSslError::UnableToGetLocalIssuerCertificate:
    case QSslError::UnableToVerifyFirstCertificate:
    case QSslError::CertificateUntrusted:
        return QStringLiteral("certificatul serverului nu este emis de o autoritate de încredere");
    default:
        return QStringLiteral("certificatul serverului nu a putut fi verificat");
    }
}

} // namespace

TransportError::TransportError(QNetworkReply::NetworkError code, QString message,
                               std::optional<QSslError::SslError> certificateError)
    : m_code(code)
    , m_message(std::move(message))
    , m_certificateError(certificateError)
    , m_what(m_message.toUtf8())
{
}

QString TransportError::cause() const
{
    switch (m_code) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("serverul a refuzat conexiunea");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("numele serverului nu a fost găsit");
    case QNetworkReply::TimeoutError:
    // The request's transfer time-out aborts the reply, which Qt reports as cancelled; nothing
    // else cancels a signing request.
    case QNetworkReply::OperationCanceledError:
        return QStringLiteral("serverul nu a răspuns la timp");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("serverul a închis conexiunea înainte de sfârșitul răspunsului");
    case QNetworkReply::SslHandshakeFailedError:
        return m_certificateError ? certificateCause(*m_certificateError)
                                  : QStringLiteral("negocierea TLS cu serverul a eșuat");
    // Qt gives the socket errors it has no code for, "Network unreachable" first among them, as an
    // unknown network error.
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return QStringLiteral("rețeaua nu ajunge la server");
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
        return QStringLiteral("serverul proxy nu a putut fi folosit");
    default:
        return QStringLiteral("transferul a eșuat");
    }
}

} // namespace tessera
