#pragma once

#include "Platform.h"

#include <QString>

// The version of this build, from the generated AppIdentity.h.
VersionInfo builtVersionInfo();

// The version line of the status bar and of --version: "<product> Ver.<version> <copyright>".
QString versionText(const VersionInfo &version);
