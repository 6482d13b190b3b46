#pragma once

#include "Platform.h"

// Starting the browser through the shell, as a double click would, with the URL as exactly
// one argument, shown maximised.
namespace BrowserStart {

// Starts the executable and waits (bounded) until the new process is ready for input and
// shows a window, or has ended (a browser that already ran took the URL over). The started
// process may take the foreground.
LaunchResult start(const QString &executable, const QString &argument);

// The file that starting the path runs: a bare name looked up like the shell does (the
// program's folder, the system folders, PATH, with ".exe" added), relative paths made full,
// links followed, the letter case as the file system keeps it. Empty when there is no such file.
QString resolve(const QString &path);

} // namespace BrowserStart
