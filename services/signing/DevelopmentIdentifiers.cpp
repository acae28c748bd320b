// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/signing/DevelopmentIdentifiers.h"

#include "services/signing/SigningConfigError.h"
#include "services/signing/SigningSettings.h"
#include "services/signing/SigningTarget.h"

namespace tessera {

namespace DevelopmentIdentifiers {

// One development identifier is enough to warn, even when the other has been replaced.
QString warning(const PassSettings &settings, const QUrl &endpoint)
{
    const bool development = settings.passTypeIdentifier == QStringView(PassSettingsDefaults::passTypeIdentifier)
        || settings.teamIdentifier == QStringView(PassSettingsDefaults::teamIdentifier);
    // An endpoint without a host names no service to judge, so it returns here before
    // isLoopbackHost() is asked.
    if (!development || endpoint.host().isEmpty() || isLoopbackHost(endpoint.host()))
        return {};
    return QStringLiteral("Identificatorul tipului de pass sau al echipei este cel de dezvoltare; "
                          "portofelele nu vor accepta pass-ul. Setați passTypeIdentifier și "
                          "teamIdentifier în tessera.conf sau TESSERA_PASS_TYPE_ID și TESSERA_TEAM_ID.");
}

QString configuredWarning()
{
    try {
        const PassSettings settings = loadPassSettings();
        // Strict parsing turns a malformed endpoint into an invalid URL with an empty host, for
        // which warning() stays silent.
        const QUrl endpoint(SigningSettings::load().endpoint.trimmed(), QUrl::StrictMode);
        return warning(settings, endpoint);
    } catch (const PassSettingsError &) {
        // Only the two settings errors become an empty text; an exception of another type still
        // reaches the caller.
        return {};
    } catch (const SigningConfigError &) {
        return {};
    }
}

} // namespace DevelopmentIdentifiers

} // namespace tessera
