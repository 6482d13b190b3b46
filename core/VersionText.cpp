#include "VersionText.h"

#include "AppIdentity.h"

VersionInfo builtVersionInfo()
{
    return {AppIdentity::productName(), AppIdentity::version(), AppIdentity::copyright()};
}

QString versionText(const VersionInfo &version)
{
    return QStringLiteral("%1 Ver.%2 %3").arg(version.productName, version.fileVersion, version.copyright);
}
