#pragma once

#include "Platform.h"

#include <QString>

// The version line of the status bar and of --version: "<product> Ver.<version> <copyright>".
QString versionText(const VersionInfo &version);
