// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace tessera {

/// The signing settings cannot be used: a missing or malformed endpoint or secret, an unreadable CA
/// file, or a configuration file that others can read. Raised when signing is attempted, before any
/// request is sent. Its message is Romanian text for the user and never holds the secret.
class SigningConfigError : public std::exception
{
public:
    explicit SigningConfigError(QString message);

    [[nodiscard]] const QString &message() const noexcept { return m_message; }
    [[nodiscard]] const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
};

} // namespace tessera
