// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

#include <exception>
#include <utility>

namespace tessera {

/// A command-line failure: the one-line Romanian message and the exit status it ends with. A
/// std::exception, so that code catching those sees it too; the command line catches it by its
/// own type first and prints message.
class CliError : public std::exception
{
public:
    CliError(int exitStatus, QString text)
        : status(exitStatus)
        , message(std::move(text))
        , m_what(this->message.toUtf8())
    {
    }

    /// Returns message in UTF-8.
    [[nodiscard]] const char *what() const noexcept override { return m_what.constData(); }

    int status;
    QString message;

private:
    QByteArray m_what;
};

} // namespace tessera
