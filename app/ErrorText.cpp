#include "ErrorText.h"

#include "PassSettings.h"
#include "SigningConfigError.h"
#include "WalletError.h"

QString genericErrorText()
{
    return QStringLiteral("Operațiunea nu a putut fi finalizată.");
}

QString errorText(const std::exception_ptr &failure)
{
    if (!failure)
        return {};
    try {
        std::rethrow_exception(failure);
    } catch (const WalletError &error) {
        return error.errorDescription();
    } catch (const SigningConfigError &error) {
        return error.message();
    } catch (const PassSettingsError &error) {
        return error.message();
    } catch (...) {
        return genericErrorText();
    }
}
