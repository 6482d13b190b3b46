#pragma once

#include "Platform.h"

#include <QByteArray>

// Starting the browser: one argument, no shell, the new process detached from ours.
namespace BrowserLauncher {

// The file that starting the path runs: a bare name looked up on PATH, symbolic links resolved;
// empty when there is none.
QString resolve(const QString &executable);

// Refuses a file that cannot be run; otherwise starts it with the argument as exactly one argv element.
// A non-empty startupId is handed to the child as DESKTOP_STARTUP_ID. On success *pid is
// the started process.
LaunchResult start(const QString &executable, const QString &argument, const QByteArray &startupId, qint64 *pid);

} // namespace BrowserLauncher
