/*
 * Turns wallet operations into an exit status and a text to print. Adding a pass runs as a
 * coroutine that hands the work to WalletService and reads the result back from a presenter
 * writing to the wallet folder. Listing and checking run synchronously and load passes against the
 * given trust. Errors that end a command go through one helper that sets status 1 and the "eroare:
 * " prefix, while a refused file in a listing only changes its own line.
 */
#include "WalletCommands.h"

#include "FolderAddPassPresenter.h"
#include "PassArchive.h"
#include "PassPackage.h"
#include "WalletError.h"
#include "WalletFolder.h"

#include <QFile>

namespace WalletCommands {
namespace {

Outcome failure(const QString &text)
{
    return {1, QStringLiteral("eroare: ") + text + u'\n'};
}

} // namespace

QCoro::Task<Outcome> add(CardStyle card, QString dataDirectory, WalletService::Options options)
{
    // Lives in the coroutine's frame, so the pointer put in `options` stays valid while
    // addToWallet() is suspended.
    FolderAddPassPresenter presenter{WalletFolder(dataDirectory)};
    options.presenter = &presenter;
    options.dataDirectory = dataDirectory;
    std::optional<WalletError> error;
    try {
        co_await WalletService::addToWallet(std::move(card), std::move(options));
    } catch (const WalletError &caught) {
        error = caught;
    }
    if (!error)
        co_return Outcome{0, presenter.storedPath() + u'\n'};
    // The presenter's own error takes precedence; the WalletError's detail is used only when the
    // presenter has none.
    QString detail = !presenter.error().isEmpty() ? presenter.error() : error->detail();
    co_return failure(detail.isEmpty() ? error->errorDescription()
                                       : error->errorDescription() + QStringLiteral(" (") + detail + u')');
}

Outcome list(const QString &dataDirectory, const PassTrust &trust)
{
    QString text;
    for (const StoredPass &pass : WalletFolder(dataDirectory).list(trust)) {
        // Both branches are wrapped in QString because string concatenation may yield different
        // builder types, which the conditional operator could not unite.
        const QString about = pass.refusal ? QString(QStringLiteral("eroare: ") + pass.refusal->message() + u'\t')
                                           : QString(pass.organizationName + u'\t' + pass.description);
        text += pass.serialNumber + u'\t' + about + u'\t' + pass.filePath + u'\n';
    }
    return {0, text};
}

Outcome check(const QString &filePath, const PassTrust &trust)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return failure(filePath + QStringLiteral(": ") + file.errorString());
    // Compared before readAll(), so an oversized file is never brought into memory.
    if (file.size() > PassArchive::maxArchiveSize)
        return failure(PassRefusal{PassRefusalReason::archiveTooLarge, QString::number(file.size()) + QStringLiteral(" B")}.message());
    const auto result = PassPackage::load(file.readAll(), trust);
    if (const auto *refused = std::get_if<PassRefusal>(&result))
        return failure(refused->message());
    const auto &pass = std::get<LoadedPass>(result);
    return {0, QStringLiteral("ok ") + pass.serialNumber + u' ' + pass.passTypeIdentifier + u'\n'};
}

} // namespace WalletCommands
