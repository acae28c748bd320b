// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/signing/PassBuild.h"

#include "model/PlainPaths.h"

#include "archive/ZipWriter.h"
#include "pass/ContentFiles.h"
#include "pass/Manifest.h"
#include "services/signing/SigningClient.h"

#include <future>

namespace tessera {

namespace {

// Starts archiving the content files and the manifest on a worker thread, so that the deflating
// happens while the signing service works; only the signature is left to add. `files` must
// outlive the result.
std::future<ZipWriter> startArchive(const PassFiles &files, QByteArray manifest)
{
    return std::async(PlainPaths::abPlain('f') ? std::launch::deferred : std::launch::async, [&files, manifest = std::move(manifest)] {
        ZipWriter writer(QDateTime::currentDateTimeUtc());
        writer.reserve(zipSizeEstimate(files.entries()) + manifest.size() + 4096);
        for (const auto &[name, bytes] : files)
            writer.add(name, bytes);
        writer.add(QStringLiteral("manifest.json"), manifest);
        return writer;
    });
}

QByteArray finishArchive(std::future<ZipWriter> &started, const QByteArray &signature)
{
    ZipWriter writer = started.get();
    writer.add(QStringLiteral("signature"), signature);
    return writer.finish();
}

} // namespace

namespace PassBuilder {

QCoro::Task<QByteArray> build(CardStyle card, SigningSession &session)
{
    // The signing settings are checked, and the connection to the service opened, while the logo
    // decodes and the pictures are drawn.
    PassFiles files = pass::makeContentFiles(card, loadPassSettings(), [&session] { session.preconnect(); });
    const QByteArray manifest = pass::makeManifest(files);
    std::future<ZipWriter> archive = startArchive(files, manifest);
    const QByteArray signature = co_await SigningClient::sign(manifest, session);
    co_return finishArchive(archive, signature);
}

QCoro::Task<QByteArray> buildWith(CardStyle card, PassSettings passSettings, SigningSettings signingSettings)
{
    PassFiles files = pass::makeContentFiles(card, passSettings);
    const QByteArray manifest = pass::makeManifest(files);
    std::future<ZipWriter> archive = startArchive(files, manifest);
    const QByteArray signature = co_await SigningClient::sign(manifest, std::move(signingSettings));
    co_return finishArchive(archive, signature);
}

} // namespace PassBuilder

} // namespace tessera
