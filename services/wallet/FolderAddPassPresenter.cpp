// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/wallet/FolderAddPassPresenter.h"

namespace tessera {

FolderAddPassPresenter::FolderAddPassPresenter(WalletFolder folder)
    : m_folder(std::move(folder))
{
}

bool FolderAddPassPresenter::present(const LoadedPass &pass)
{
    m_storedPath.clear();
    m_error.clear();
    try {
        m_storedPath = m_folder.store(pass);
        return true;
    } catch (const WalletFolderError &error) {
        m_error = error.message();
        return false;
    }
}

} // namespace tessera
