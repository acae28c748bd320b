// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/wallet/PassPackage.h"

#include "services/wallet/PassArchive.h"
#include "services/wallet/PassDescription.h"
#include "services/wallet/PassManifest_p.h"
#include "services/wallet/PassSignature.h"

namespace tessera {

namespace PassPackage {

Result load(QByteArray bytes, const PassTrust &trust)
{
    auto archive = PassArchive::read(bytes);
    if (auto *refused = std::get_if<PassRefusal>(&archive))
        return *refused;

    LoadedPass pass;
    pass.archive = std::move(bytes);
    pass.files = std::get<QMap<QString, QByteArray>>(std::move(archive));

    for (const QString &name :
         {QStringLiteral("pass.json"), QStringLiteral("manifest.json"), QStringLiteral("signature")}) {
        if (!pass.files.contains(name))
            return PassRefusal{PassRefusalReason::missingFile, u'"' + name + u'"'};
    }
    if (auto refused = PassManifest::check(pass.files))
        return *refused;

    auto signed_ = PassSignature::check(pass.files.value(QStringLiteral("manifest.json")),
                                        pass.files.value(QStringLiteral("signature")), trust);
    if (auto *refused = std::get_if<PassRefusal>(&signed_))
        return *refused;
    pass.signingTime = std::get<QDateTime>(signed_);

    if (auto refused = PassDescription::read(pass.files.value(QStringLiteral("pass.json")), pass))
        return *refused;
    return pass;
}

} // namespace PassPackage

} // namespace tessera
