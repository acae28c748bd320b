#include "PassTrust.h"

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
    return caFile(qEnvironmentVariable("TESSERA_SIGNING_CA"));
}
