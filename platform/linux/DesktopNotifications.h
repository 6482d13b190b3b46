#pragma once

#include <QString>

namespace DesktopNotifications {

// A notice in the desktop's notification area under the program's name and icon, shown for
// 10 s. Nothing waits for it; without a notification service nothing is shown (a failed request
// is reported in the fanroomposter.dbus logging category).
void show(const QString &text);

} // namespace DesktopNotifications
