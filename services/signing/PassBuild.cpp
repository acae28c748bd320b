// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/signing/PassBuild.h"

#include "archive/ZipWriter.h"
#include "pass/ContentFiles.h"
#include "pass/Manifest.h"
#include "services/signing/SigningClient.h"

namespace tessera {

namespace {

// The archive of the content files, the manifest and the signature.
QByteArray archive(const PassFiles &files, const QByteArray &manifest, const QByteArray &signature)
{
    ZipWriter writer(QDateTime::currentDateTimeUtc());
    writer.reserve(zipSizeEstimate(files.entries()) + manifest.size() + signature.size() + 4096);
    for (const auto &[name, bytes] : files)
        writer.add(name, bytes);
    writer.add(QStringLiteral("manifest.json"), manifest);
    writer.add(QStringLiteral("signature"), signature);
    return writer.finish();
}

} // namespace

namespace PassBuilder {

QCoro::Task<QByteArray> build(CardStyle card, SigningSession &session)
{
    // The signing settings are read first, the secret store's answer awaited without blocking; then
    // they are checked, and the connection to the service opened, while the logo decodes and the
    // pictures are drawn.
    co_await session.prepare();
    PassFiles files = pass::makeContentFiles(card, loadPassSettings(), [&session] { session.preconnect(); });
    const QByteArray manifest = pass::makeManifest(files);
    const QByteArray signature = co_await SigningClient::sign(manifest, session);
    co_return archive(files, manifest, signature);
}

QCoro::Task<QByteArray> buildWith(CardStyle card, PassSettings passSettings, SigningSettings signingSettings)
{
    PassFiles files = pass::makeContentFiles(card, passSettings);
    const QByteArray manifest = pass::makeManifest(files);
    const QByteArray signature = co_await SigningClient::sign(manifest, std::move(signingSettings));
    co_return archive(files, manifest, signature);
}

} // namespace PassBuilder

} // namespace tessera
