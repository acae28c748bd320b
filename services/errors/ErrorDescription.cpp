#include "ErrorDescription.h"

#include "PassSettings.h"
#include "SigningConfigError.h"
#include "SigningError.h"
#include "TransportError.h"
#include "WalletError.h"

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
        return walletError.detail().isEmpty() ? walletError.errorDescription()
                                              : walletError.errorDescription() + u' ' + walletError.detail();
    } catch (const SigningError &signingError) {
        if (signingError.kind() == SigningError::Kind::badResponse)
            return QStringLiteral("Serviciul de semnare nu a dat un răspuns HTTP.");
        return signingError.message().trimmed().isEmpty()
            ? QStringLiteral("Serviciul de semnare a refuzat cererea.")
            : QStringLiteral("Serviciul de semnare a refuzat cererea: %1").arg(signingError.message().simplified());
    } catch (const TransportError &transportError) {
        return QStringLiteral("Serviciul de semnare nu a putut fi contactat: %1").arg(transportError.message());
    } catch (...) {
        return errorDescription(std::current_exception());
    }
}
