// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "archive/ZipLimits.h"
#include "model/Failure.h"

#include <QString>

namespace tessera {

/// Returns the Romanian words for `reason`, for example "amprenta SHA-1 a unui fișier nu se
/// potrivește cu manifestul". A limit named is the wallet's (ZipLimits::pass()), or for
/// budgetExhausted the import's (ZipLimits::importedFile()).
[[nodiscard]] QString describeFailure(FailureReason reason);

/// Returns describeFailure() of the failure's reason, then ": " and its detail when it has one. A
/// detail that belongs inside the sentence (a CSV position, a Catima version or column, a limit of
/// fileTooLarge, a share link's parameter, the syntax error of pass.json) is put there, and the
/// detail of notRegularFile and outputRefused, already a sentence, is returned alone.
[[nodiscard]] QString failureMessage(const Failure &failure);

/// Returns the words for a file refused by the import (ImportFile), without the file's name. An
/// archive reason is told with the entry it names (ZipReader::entryName()) and the limits the
/// reader was opened with, `limits`; a CSV reason is that of catima.csv, the one CSV file an import
/// reads; any other reason is failureMessage().
[[nodiscard]] QString importFailureMessage(const Failure &failure, const ZipLimits &limits);

} // namespace tessera
