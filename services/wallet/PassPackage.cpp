// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/wallet/PassPackage.h"

#include "services/wallet/PassArchive.h"
#include "services/wallet/PassDescription.h"
#include "services/wallet/PassManifest_p.h"
#include "services/wallet/PassSignature.h"
#include "services/wallet/WalletLog_p.h"

namespace tessera {

namespace PassPackage {
namespace {

Result check(QByteArray bytes, const PassTrust &trust)
{
    auto archive = PassArchive::read(bytes);
    if (auto *refused = std::get_if<Failure>(&archive))
        return *refused;

    LoadedPass pass;
    pass.archive = std::move(bytes);
    pass.files = std::get<QMap<QString, QByteArray>>(std::move(archive));

    for (const QString &name :
         {QStringLiteral("pass.json"), QStringLiteral("manifest.json"), QStringLiteral("signature")}) {
        if (!pass.files.contains(name))
            return Failure{FailureReason::missingFile, u'"' + name + u'"'};
    }
    if (auto refused = PassManifest::check(pass.files))
        return *refused;

    auto signed_ = PassSignature::check(pass.files.value(QStringLiteral("manifest.json")),
                                        pass.files.value(QStringLiteral("signature")), trust);
    if (auto *refused = std::get_if<Failure>(&signed_))
        return *refused;
    pass.signingTime = std::get<QDateTime>(signed_);

    if (auto refused = PassDescription::read(pass.files.value(QStringLiteral("pass.json")), pass))
        return *refused;
    return pass;
}

} // namespace

Result load(QByteArray bytes, const PassTrust &trust)
{
    Result result = check(std::move(bytes), trust);
    // A refused pass leaves a trace for whoever turns on the wallet's debug messages.
    if (const auto *refused = std::get_if<Failure>(&result))
        qCDebug(lcWallet).noquote() << "pass refused:" << failureCode(refused->reason) << refused->detail;
    return result;
}

} // namespace PassPackage

} // namespace tessera
