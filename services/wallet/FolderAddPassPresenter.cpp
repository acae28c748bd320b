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
