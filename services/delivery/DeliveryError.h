// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace tessera {

/// A link to a pass that could not be opened: no usable address, or nothing can listen on it.
class DeliveryError : public std::exception
{
public:
    explicit DeliveryError(QString message);

    /// Returns the Romanian text for the person sending the pass, one sentence.
    [[nodiscard]] const QString &message() const { return m_message; }
    /// Returns message() in UTF-8.
    [[nodiscard]] const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
};

} // namespace tessera
