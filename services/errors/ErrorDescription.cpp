// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/errors/ErrorDescription.h"

#include "pass/PassSettings.h"
#include "services/errors/FailureText.h"
#include "services/errors/TerminalText.h"
#include "services/signing/SigningConfigError.h"
#include "services/signing/SigningError.h"
#include "services/signing/TransportError.h"
#include "services/wallet/WalletError.h"

namespace tessera {

namespace {

// Text that came from elsewhere (a service's answer, Qt's transport text, a pass, a setting) as the
// command line prints it: one line, without control characters or escape sequences.
QString terminalLine(const QString &text)
{
    return withoutTerminalControls(text).simplified();
}

// The failure to reach the signing service in Romanian words, the same on a screen and at a
// terminal.
QString transportDescription(const TransportError &error)
{
    return QStringLiteral("Legătura cu serviciul de semnare a eșuat: %1.").arg(error.cause());
}

} // namespace

QString genericErrorDescription()
{
    return QStringLiteral("Operațiunea nu a putut fi finalizată.");
}

QString errorDescription(const std::exception_ptr &error)
{
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const WalletError &walletError) {
        return walletError.errorDescription();
    } catch (const PassSettingsError &settingsError) {
        return settingsError.message();
    } catch (const SigningConfigError &configError) {
        return configError.message();
    } catch (const TransportError &transportError) {
        return transportDescription(transportError);
    } catch (...) {
        return genericErrorDescription();
    }
}

QString errorDetail(const std::exception_ptr &error)
{
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const WalletError &walletError) {
        const QString detail
            = terminalLine(walletError.failure() ? failureMessage(*walletError.failure()) : walletError.detail());
        return detail.isEmpty() ? walletError.errorDescription() : walletError.errorDescription() + u' ' + detail;
    } catch (const SigningError &signingError) {
        if (signingError.kind() == SigningError::Kind::badResponse)
            return QStringLiteral("Serviciul de semnare nu a dat un răspuns HTTP.");
        const QString message = terminalLine(signingError.message());
        return message.isEmpty() ? QStringLiteral("Serviciul de semnare a refuzat cererea.")
                                 : QStringLiteral("Serviciul de semnare a refuzat cererea: %1").arg(message);
    } catch (const TransportError &transportError) {
        // Qt's own words, in English, follow in parentheses for whoever has to look further.
        const QString detail = terminalLine(transportError.message());
        QString text = transportDescription(transportError);
        if (!detail.isEmpty())
            text.insert(text.size() - 1, QStringLiteral(" (%1)").arg(detail));
        return text;
    } catch (...) {
        return terminalLine(errorDescription(std::current_exception()));
    }
}

} // namespace tessera
