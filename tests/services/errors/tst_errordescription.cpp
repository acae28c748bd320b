// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/errors/ErrorDescription.h"
#include "services/signing/SigningError.h"
#include "services/signing/TransportError.h"

#include <QTest>

using namespace tessera;

using namespace Qt::StringLiterals;

class TestErrorDescription : public QObject
{
    Q_OBJECT

private slots:
    /// When the signing service cannot be reached, the window and the terminal say why in the same
    /// Romanian words; the terminal adds Qt's English text in parentheses.
    void transportFailuresAreSaidInRomanian_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("certificateError"); // QSslError::NoError for none
        QTest::addColumn<QString>("qtText");
        QTest::addColumn<QString>("cause");
        QTest::newRow("connection refused") << int(QNetworkReply::ConnectionRefusedError) << int(QSslError::NoError)
                                            << u"Connection refused"_s << u"serverul a refuzat conexiunea"_s;
        QTest::newRow("host not found") << int(QNetworkReply::HostNotFoundError) << int(QSslError::NoError)
                                        << u"Host semnare.example.ro not found"_s
                                        << u"numele serverului nu a fost găsit"_s;
        QTest::newRow("transfer time-out") << int(QNetworkReply::OperationCanceledError) << int(QSslError::NoError)
                                           << u"Operation canceled"_s << u"serverul nu a răspuns la timp"_s;
        QTest::newRow("closed mid-answer")
            << int(QNetworkReply::RemoteHostClosedError) << int(QSslError::NoError) << u"Connection closed"_s
            << u"serverul a închis conexiunea înainte de sfârșitul răspunsului"_s;
        QTest::newRow("network unreachable") << int(QNetworkReply::UnknownNetworkError) << int(QSslError::NoError)
                                             << u"Network unreachable"_s << u"rețeaua nu ajunge la server"_s;
        QTest::newRow("TLS handshake") << int(QNetworkReply::SslHandshakeFailedError) << int(QSslError::NoError)
                                       << u"SSL handshake failed"_s << u"negocierea TLS cu serverul a eșuat"_s;
        QTest::newRow("expired certificate")
            << int(QNetworkReply::SslHandshakeFailedError) << int(QSslError::CertificateExpired)
            << u"SSL handshake failed: The certificate has expired"_s << u"certificatul serverului a expirat"_s;
        QTest::newRow("certificate for another name")
            << int(QNetworkReply::SslHandshakeFailedError) << int(QSslError::HostNameMismatch)
            << u"SSL handshake failed: The host name did not match"_s
            << u"certificatul serverului este pentru alt nume"_s;
    }
    void transportFailuresAreSaidInRomanian()
    {
        QFETCH(int, code);
        QFETCH(int, certificateError);
        QFETCH(QString, qtText);
        QFETCH(QString, cause);
        const auto certificate = certificateError == QSslError::NoError
            ? std::nullopt
            : std::optional(QSslError::SslError(certificateError));
        const auto error
            = std::make_exception_ptr(TransportError(QNetworkReply::NetworkError(code), qtText, certificate));
        const QString onScreen = u"Legătura cu serviciul de semnare a eșuat: "_s + cause + u'.';
        QCOMPARE(errorDescription(error), onScreen);
        QCOMPARE(errorDetail(error), onScreen.chopped(1) + u" ("_s + qtText + u")."_s);
    }

    /// A refusal of the service has no Romanian words of its own: the window says the generic text.
    void otherFailuresKeepTheGenericText()
    {
        QCOMPARE(errorDescription(std::make_exception_ptr(SigningError::serverError(u"secret greșit"_s))),
                 genericErrorDescription());
        QCOMPARE(errorDescription(std::make_exception_ptr(std::runtime_error("x"))), genericErrorDescription());
    }
};

QTEST_GUILESS_MAIN(TestErrorDescription)
#include "tst_errordescription.moc"
