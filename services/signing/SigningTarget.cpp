// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/signing/SigningTarget.h"

#include "services/signing/SigningConfigError.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>

namespace tessera {

namespace {

QUrl checkedEndpoint(const QString &text)
{
    if (text.trimmed().isEmpty()) {
        throw SigningConfigError(
            QStringLiteral("Adresa serviciului de semnare nu este configurată. Completați-o în „Setări semnare” "
                           "sau setați variabila TESSERA_SIGNING_ENDPOINT."));
    }
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty()) {
        throw SigningConfigError(
            QStringLiteral("Adresa serviciului de semnare nu este un URL absolut valid, de forma "
                           "„https://server/tessera/sign.php”. Corectați-o în „Setări semnare” sau în "
                           "variabila TESSERA_SIGNING_ENDPOINT."));
    }
    if (!url.userInfo().isEmpty()) {
        throw SigningConfigError(QStringLiteral(
            "Adresa serviciului de semnare nu poate conține un nume de utilizator sau "
            "o parolă; secretul se configurează separat, în „Setări semnare” sau în TESSERA_SIGNING_SECRET."));
    }
    const QString scheme = url.scheme().toLower();
    const bool allowed = scheme == u"https" || (scheme == u"http" && isLoopbackHost(url.host()));
    if (!allowed) {
        throw SigningConfigError(
            QStringLiteral("Adresa serviciului de semnare „%1” trebuie să folosească https; http este "
                           "permis doar pentru calculatorul local (localhost, 127.0.0.0/8, ::1).")
                .arg(url.toDisplayString()));
    }
    return url;
}

QByteArray checkedSecret(const QString &secret)
{
    if (secret.isEmpty()) {
        throw SigningConfigError(QStringLiteral("Secretul serviciului de semnare nu este configurat. Completați-l în "
                                                "„Setări semnare” sau setați variabila TESSERA_SIGNING_SECRET."));
    }
    if (!isValidSigningSecret(secret)) {
        throw SigningConfigError(QStringLiteral("Secretul serviciului de semnare nu are forma cerută: exact 48 de "
                                                "caractere hexazecimale mici (0-9, a-f)."));
    }
    return secret.toLatin1();
}

QList<QSslCertificate> checkedCaCertificates(const QString &path)
{
    if (path.isEmpty())
        return {};
    QFile file(path);
    QList<QSslCertificate> extra;
    if (file.open(QIODevice::ReadOnly))
        extra = QSslCertificate::fromData(file.readAll(), QSsl::Pem);
    if (extra.isEmpty()) {
        throw SigningConfigError(
            QStringLiteral("Fișierul cu autoritatea de certificare a serviciului de semnare „%1” nu "
                           "poate fi citit sau nu conține niciun certificat PEM.")
                .arg(QDir::toNativeSeparators(path)));
    }
    return extra;
}

} // namespace

bool isLoopbackHost(const QString &host)
{
    if (host.compare(u"localhost", Qt::CaseInsensitive) == 0)
        return true;
    QHostAddress address;
    return address.setAddress(host) && address.isLoopback();
}

bool isValidSigningSecret(QStringView secret)
{
    if (secret.size() != 48)
        return false;
    for (QChar c : secret) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f')))
            return false;
    }
    return true;
}

SigningTarget SigningTarget::fromSettings(const SigningSettings &settings)
{
    SigningTarget target;
    target.endpoint = checkedEndpoint(settings.endpoint);
    target.secret = checkedSecret(settings.secret);
    target.caFileCertificates = checkedCaCertificates(settings.caFile);
    target.transferTimeout = settings.transferTimeout;
    return target;
}

} // namespace tessera
