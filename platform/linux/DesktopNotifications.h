#pragma once

#include <QString>

namespace DesktopNotifications {

// A notice in the desktop's notification area, information icon, no title, shown for 10 s.
// Nothing waits for it; without a notification service nothing is shown.
void show(const QString &applicationName, const QString &text);

} // namespace DesktopNotifications
