#pragma once

#include <QString>

// Where the compositor tells no process ids, the browser's window is known by its app id, which
// a browser takes from its file name or its --class option.
namespace ProcessesByName {

// The longest-running process of our user whose executable's file name is the app id or one of
// its words between "-", or that was given --class=<app id>; 0 when none.
qint64 oldestOfUser(const QString &appId);

} // namespace ProcessesByName
