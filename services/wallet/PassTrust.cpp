// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/wallet/PassTrust.h"

#include "services/signing/SigningSettings.h"

#include "model/SettingsReader.h"

namespace tessera {

PassTrust PassTrust::system()
{
    return {};
}

PassTrust PassTrust::caFile(QString path)
{
    PassTrust trust;
    trust.m_caFile = std::move(path);
    return trust;
}

PassTrust PassTrust::fromSettings(const QString &configFile)
{
    const QString passCa = SettingsReader(configFile).filePath("TESSERA_PASS_CA", QStringLiteral("wallet/passCa"));
    // Without a pass CA of its own the wallet trusts what the signing service's CA issues: the
    // development signer makes one CA for both its TLS and its pass-signing certificates.
    return caFile(passCa.isEmpty() ? SigningSettings::load(configFile).caFile : passCa);
}

PassTrust PassTrust::fromSettings()
{
    return fromSettings(settingsFilePath());
}

} // namespace tessera
