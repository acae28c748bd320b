// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "services/wallet/AddPassPresenter.h"
#include "services/wallet/WalletFolder.h"

namespace tessera {

/// Stands in for the add-pass sheet where there is no screen (the command line): it answers
/// "Adaugă" at once and stores the pass in the wallet folder, as the sheet's button does.
class FolderAddPassPresenter : public AddPassPresenter
{
public:
    explicit FolderAddPassPresenter(WalletFolder folder);

    /// Stores the pass (WalletFolder::store). Returns false when that fails; failure() says why.
    [[nodiscard]] bool present(const LoadedPass &pass) override;

    /// The file the last pass was stored in, or an empty text.
    [[nodiscard]] const QString &storedPath() const { return m_storedPath; }
    /// Why the last pass could not be stored, or nullopt.
    [[nodiscard]] const std::optional<Failure> &failure() const { return m_failure; }

private:
    WalletFolder m_folder;
    QString m_storedPath;
    std::optional<Failure> m_failure;
};

} // namespace tessera
