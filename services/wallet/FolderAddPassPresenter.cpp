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
    m_failure.reset();
    auto stored = m_folder.store(pass);
    if (auto *failure = std::get_if<Failure>(&stored)) {
        m_failure = *failure;
        return false;
    }
    m_storedPath = std::get<QString>(std::move(stored));
    return true;
}

} // namespace tessera
