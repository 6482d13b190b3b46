#pragma once

#include <QString>

#include <optional>

// What /proc and the user database tell about processes and the user.
namespace ProcessInfo {

// The target of /proc/PID/exe, with " (deleted)" after it when the file the process runs was
// replaced or removed since (a package upgrade); nothing when it cannot be read (another
// user's process, a process that has ended).
std::optional<QString> executablePath(qint64 pid);

// True once the process has ended (gone, or a zombie waiting to be reaped).
bool hasEnded(qint64 pid);

// The login name of the real user id; empty when it cannot be found.
QString logonName();

} // namespace ProcessInfo
