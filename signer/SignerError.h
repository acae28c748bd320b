// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <stdexcept>

namespace tessera {

/// A failure that stops the signing service from starting or from signing, with a Romanian message
/// for the operator. Messages never hold the secret or a manifest.
class SignerError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace tessera
