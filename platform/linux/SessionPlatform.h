#pragma once

#include <QByteArray>

// Which Qt platform plugin the program runs on. On a Wayland session that also offers an X
// display (XWayland) it runs as an X11 client: there it can put its window where the settings
// say (Wayland lets no program place its windows), and a browser under XWayland is driven the
// X11 way as before. Only where there is no X display does it go native Wayland.
namespace SessionPlatform {

struct Environment {
    QByteArray qtPlatform; // QT_QPA_PLATFORM: the user's own choice wins
    QByteArray sessionType; // XDG_SESSION_TYPE
    QByteArray waylandDisplay; // WAYLAND_DISPLAY
    QByteArray display; // DISPLAY
};

// "xcb" where the session is Wayland, an X display is there and the user chose no platform;
// "wayland" where only a Wayland display is there; empty where Qt's own choice stands.
QByteArray chooseQtPlatform(const Environment &environment);

// Sets QT_QPA_PLATFORM by that choice; call before the application object is made.
void preferX11();

} // namespace SessionPlatform
