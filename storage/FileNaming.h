#pragma once

#include <QString>

// Names of the per-user files kept beside the executable: <base>_<user><ext>, with the
// shared <base><ext> as the fallback for reading.
namespace FileNaming {

// The executable path without its extension ("a.b.exe" -> "a.b", "poster" -> "poster").
QString basePath(const QString &executablePath);

// The file to use. With a user name: the per-user file, except that for reading a missing
// per-user file falls back to the shared name. Without a user name: the shared name.
QString fileName(const QString &executablePath, const QString &userName, const QString &extension, bool forWriting);

} // namespace FileNaming
