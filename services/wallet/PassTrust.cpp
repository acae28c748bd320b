#include "PassTrust.h"

#include "SigningSettings.h"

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

PassTrust PassTrust::fromSettings()
{
    return caFile(SigningSettings::load().caFile);
}
