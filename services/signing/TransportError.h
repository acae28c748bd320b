#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QString>

#include <exception>

namespace tessera {

/// The transport failed before an HTTP answer came: no network, host not found, connection refused,
/// TLS failure, time-out. It keeps Qt's error code and Qt's (English) text unchanged.
class TransportError : public std::exception
{
public:
    TransportError(QNetworkReply::NetworkError code, QString message);

    [[nodiscard]] QNetworkReply::NetworkError code() const noexcept { return m_code; }
    /// Qt's description of the failure (QNetworkReply::errorString()).
    [[nodiscard]] const QString &message() const noexcept { return m_message; }
    [[nodiscard]] const char *what() const noexcept override { return m_what.constData(); }

private:
    QNetworkReply::NetworkError m_code;
    QString m_message;
    QByteArray m_what;
};

} // namespace tessera
