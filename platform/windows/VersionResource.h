#pragma once

#include "Platform.h"

// The product name, file version and copyright of an executable's version resource, from its
// Japanese string table (language 0411, code page 932). Missing values are empty texts.
namespace VersionResource {

VersionInfo read(const QString &executablePath);

} // namespace VersionResource
