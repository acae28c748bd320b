// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QSslError>
#include <QString>

#include <exception>
#include <optional>

namespace tessera {

/// The transport failed before a whole HTTP answer came: no network, host not found, connection
/// refused, TLS failure, time-out, or the connection lost while the answer was read. It keeps Qt's
/// error code and Qt's (English) text unchanged, and says the cause in Romanian.
class TransportError : public std::exception
{
public:
    /// `certificateError` is the first error Qt found in the service's certificate, when the TLS
    /// handshake failed on it.
    TransportError(QNetworkReply::NetworkError code, QString message,
                   std::optional<QSslError::SslError> certificateError = std::nullopt);

    [[nodiscard]] QNetworkReply::NetworkError code() const noexcept { return m_code; }
    /// Qt's description of the failure (QNetworkReply::errorString()).
    [[nodiscard]] const QString &message() const noexcept { return m_message; }
    [[nodiscard]] std::optional<QSslError::SslError> certificateError() const noexcept { return m_certificateError; }
    [[nodiscard]] const char *what() const noexcept override { return m_what.constData(); }

    /// Returns the cause in Romanian words, a clause without a final full stop, for example
    /// "serverul a refuzat conexiunea" or "certificatul serverului a expirat"; a cause without words
    /// of its own gives "transferul a eșuat".
    [[nodiscard]] QString cause() const;

private:
    QNetworkReply::NetworkError m_code;
    QString m_message;
    std::optional<QSslError::SslError> m_certificateError;
    QByteArray m_what;
};

} // namespace tessera
