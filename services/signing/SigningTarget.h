// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "services/signing/SigningSettings.h"

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QUrl>

#include <chrono>

namespace tessera {

/// Checked signing settings, ready for a request.
struct SigningTarget
{
    /// An absolute https URL, or http for a loopback host; no user name or password.
    QUrl endpoint;
    /// Exactly 48 lower-case hexadecimal characters (ASCII).
    QByteArray secret;
    /// The certificates of the configured CA file, trusted in addition to the system's trust store.
    /// Empty when no CA file is configured, meaning the system's trust store alone applies.
    QList<QSslCertificate> caFileCertificates;
    /// SigningSettings::transferTimeout.
    std::chrono::milliseconds transferTimeout = std::chrono::seconds(60);

    /// Checks `settings` and returns the target. Throws SigningConfigError, with a Romanian message
    /// that never quotes the secret, when the endpoint or the secret is missing or malformed, or the
    /// CA file cannot be read or holds no PEM certificate.
    [[nodiscard]] static SigningTarget fromSettings(const SigningSettings &settings);
};

/// Returns true when `host` names this machine's loopback interface: "localhost" (any case), an
/// address in 127.0.0.0/8, or ::1.
[[nodiscard]] bool isLoopbackHost(const QString &host);

/// Returns true when `secret` is exactly 48 characters, each 0-9 or a-f.
[[nodiscard]] bool isValidSigningSecret(QStringView secret);

} // namespace tessera
