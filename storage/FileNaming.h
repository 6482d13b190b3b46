#pragma once

#include <QString>

// Names of the per-user files: <base>_<user><ext>, with the shared <base><ext> as the fallback
// for reading. <base> is the executable's name without its extension, in the files' folder.
namespace FileNaming {

// The executable path without its extension ("a.b.exe" -> "a.b", "poster" -> "poster").
QString basePath(const QString &executablePath);

// The file to use. With a user name: the per-user file, except that for reading a missing
// per-user file falls back to the shared name. Without a user name: the shared name.
//
// The folder, for each kind of file: a portable copy keeps its files beside the executable, when
// this user's file is there or the folder can be written. An installed program, whose folder the
// user cannot write, keeps them in the user's configuration folder for it, named like the
// executable without extension (~/.config/FanRoomPoster); asked for writing, this creates it.
QString fileName(const QString &executablePath, const QString &userName, const QString &extension, bool forWriting);

// A file that belongs to the schedule file (its lock, its post log): the schedule's path with the
// extension in place of the schedule's own, so it sits in the same folder under the same name.
QString besideSchedule(const QString &schedulePath, const QString &extension);

} // namespace FileNaming
