#include "services/signing/PassBuild.h"

#include "pass/ContentFiles.h"
#include "pass/Manifest.h"
#include "pass/Zip.h"
#include "services/signing/SigningClient.h"

namespace tessera {

namespace {

// Adds the manifest and its signature to the content files and archives the nine files.
QByteArray archive(PassFiles files, const QByteArray &manifest, const QByteArray &signature)
{
    files.insert(QStringLiteral("manifest.json"), manifest);
    files.insert(QStringLiteral("signature"), signature);
    return pass::zip(files);
}

} // namespace

namespace PassBuilder {

QCoro::Task<QByteArray> build(CardStyle card, SigningSession &session)
{
    // The signing settings are checked, and Qt's TLS backend loaded, while the logo decodes.
    PassFiles files = pass::makeContentFiles(card, loadPassSettings(), [&session] { (void)session.target(); });
    const QByteArray manifest = pass::makeManifest(files);
    const QByteArray signature = co_await SigningClient::sign(manifest, session);
    co_return archive(std::move(files), manifest, signature);
}

QCoro::Task<QByteArray> buildWith(CardStyle card, PassSettings passSettings, SigningSettings signingSettings)
{
    PassFiles files = pass::makeContentFiles(card, passSettings);
    const QByteArray manifest = pass::makeManifest(files);
    const QByteArray signature = co_await SigningClient::sign(manifest, std::move(signingSettings));
    co_return archive(std::move(files), manifest, signature);
}

} // namespace PassBuilder

} // namespace tessera
