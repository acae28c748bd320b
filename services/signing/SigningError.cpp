// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/signing/SigningError.h"

namespace tessera {

// The text for what() is built from m_message, since `message` has been moved from by then; this
// relies on m_message being declared before m_what.
SigningError::SigningError(Kind kind, QString message)
    : m_kind(kind)
    , m_message(std::move(message))
    , m_what(kind == Kind::serverError ? "signing service refused: " + m_message.toUtf8()
                                       : QByteArray("signing service answer is not HTTP"))
{
}

SigningError SigningError::serverError(QString message)
{
    return SigningError(Kind::serverError, std::move(message));
}

SigningError SigningError::badResponse()
{
    // The empty message is not used for what(), whose text follows from the kind.
    return SigningError(Kind::badResponse, QString());
}

} // namespace tessera
