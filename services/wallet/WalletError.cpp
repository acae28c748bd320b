// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/wallet/WalletError.h"

namespace tessera {

// `m_what` is built by errorDescription(), which reads `m_case`; this works because the class
// declares `m_case` before `m_what`.
WalletError::WalletError(Case errorCase, QString detail)
    : m_case(errorCase)
    , m_detail(std::move(detail))
    , m_what(errorDescription().toUtf8())
{
}

WalletError::WalletError(Case errorCase, Failure failure)
    : m_case(errorCase)
    , m_failure(std::move(failure))
    , m_what(errorDescription().toUtf8())
{
}

QString WalletError::errorDescription() const
{
    switch (m_case) {
    case Case::invalidPass:
        return QStringLiteral("Cardul nu a putut fi generat corect.");
    case Case::notAvailable:
        return QStringLiteral("Wallet nu e disponibil pe acest dispozitiv.");
    }
    return {};
}

// The pointer refers to bytes held by this object and is valid only as long as the error lives; a
// temporary conversion here would leave it dangling.
const char *WalletError::what() const noexcept
{
    return m_what.constData();
}

} // namespace tessera
