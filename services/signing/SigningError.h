// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace tessera {

/// A failure of the signing exchange that the service itself caused. It carries no text for the
/// user: a screen shows the generic description of an error for it.
class SigningError : public std::exception
{
public:
    enum class Kind {
        /// The service answered with an HTTP status other than 200.
        serverError,
        /// The answer was not an HTTP response at all.
        badResponse,
    };

    /// The service refused: `message` is its body as UTF-8 text, or "HTTP <status>" when the body
    /// is not valid UTF-8 (an empty body gives an empty message).
    [[nodiscard]] static SigningError serverError(QString message);
    [[nodiscard]] static SigningError badResponse();

    [[nodiscard]] Kind kind() const noexcept { return m_kind; }
    /// The service's message for serverError, empty for badResponse. It is meant for callers and
    /// logs of the developer, not for the user.
    [[nodiscard]] const QString &message() const noexcept { return m_message; }
    [[nodiscard]] const char *what() const noexcept override { return m_what.constData(); }

private:
    SigningError(Kind kind, QString message);

    Kind m_kind;
    QString m_message;
    QByteArray m_what;
};

} // namespace tessera
