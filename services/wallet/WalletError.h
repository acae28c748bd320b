// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/Failure.h"

#include <QByteArray>
#include <QString>

#include <exception>
#include <optional>

namespace tessera {

/// A failure of the wallet hand-off. Two values are equal when their cases are equal; the detail is
/// carried for the command line and for tests and is never shown on a screen.
class WalletError : public std::exception
{
public:
    enum class Case {
        /// The archive is not an acceptable pass, the add-pass sheet cannot be made, or no screen
        /// is there to show it on.
        invalidPass,
        /// The wallet folder cannot be created or written.
        notAvailable,
    };

    explicit WalletError(Case errorCase, QString detail = {});
    /// An error whose cause is the pass loader's failure.
    WalletError(Case errorCase, Failure failure);

    [[nodiscard]] Case errorCase() const { return m_case; }
    /// Returns the precise cause as text, or an empty text; empty when failure() names the cause.
    [[nodiscard]] const QString &detail() const { return m_detail; }
    /// Returns the pass loader's failure that caused the error, if that was the cause.
    [[nodiscard]] const std::optional<Failure> &failure() const { return m_failure; }
    /// Returns the Romanian text a screen shows for this error.
    [[nodiscard]] QString errorDescription() const;
    /// Returns errorDescription() in UTF-8.
    [[nodiscard]] const char *what() const noexcept override;

    friend bool operator==(const WalletError &a, const WalletError &b) { return a.m_case == b.m_case; }

private:
    Case m_case;
    QString m_detail;
    std::optional<Failure> m_failure;
    QByteArray m_what;
};

} // namespace tessera
