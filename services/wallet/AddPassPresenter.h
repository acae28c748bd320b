// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace tessera {

struct LoadedPass;

/// Shows the add-pass sheet for a loaded pass. The application makes one and passes it to
/// WalletService::addToWallet() in its options; the command line uses FolderAddPassPresenter.
class AddPassPresenter
{
public:
    virtual ~AddPassPresenter() = default;

    /// Shows the sheet for `pass` over the top-most open screen and returns at once, without
    /// waiting for the user's choice. Returns false when the sheet cannot be made or there is no
    /// screen to show it on; nothing is on screen then. Called on the GUI thread.
    [[nodiscard]] virtual bool present(const LoadedPass &pass) = 0;
};

} // namespace tessera
