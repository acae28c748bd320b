#pragma once

#include <QString>

#include <exception>

/// Returns the text a screen shows for a failure: the error's own Romanian text where it has one
/// (WalletError's description, the settings errors' messages), otherwise the generic
/// "Operațiunea nu a putut fi finalizată." (signing refusals, transport failures, anything else).
[[nodiscard]] QString errorText(const std::exception_ptr &failure);

/// The text shown for a failure that carries no text of its own for the user.
[[nodiscard]] QString genericErrorText();
