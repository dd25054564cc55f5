/*
 * Each accessor reads one address or name from the shared settings object on every call; nothing
 * is cached here, so each call returns whatever those settings hold at that moment.
 */
#include "src/api/KSBConstants.h"

#include "kit/base/Settings.h"

std::string KSBApiBaseUrl()
{
    return kit::Settings::shared().apiBaseUrl();
}

std::string KSBWebBaseUrl()
{
    return kit::Settings::shared().webBaseUrl();
}

std::string KSBPackageName()
{
    return kit::Settings::shared().packageName();
}

std::string KSBCloudVideoPrefix()
{
    return kit::Settings::shared().cloudVideoPrefix();
}

std::string KSBDownloadProxyBaseUrl()
{
    return kit::Settings::shared().downloadProxyBaseUrl();
}
