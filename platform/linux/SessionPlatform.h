#pragma once

#include <QByteArray>

// Which Qt platform plugin the program runs on. It types into and closes X11 windows, so on a
// Wayland session that also offers an X display (XWayland) it runs as an X11 client itself.
namespace SessionPlatform {

struct Environment {
    QByteArray qtPlatform; // QT_QPA_PLATFORM: the user's own choice wins
    QByteArray sessionType; // XDG_SESSION_TYPE
    QByteArray waylandDisplay; // WAYLAND_DISPLAY
    QByteArray display; // DISPLAY
};

// "xcb" where the session is Wayland, an X display is there and the user chose no platform;
// empty where Qt's own choice stands.
QByteArray chooseQtPlatform(const Environment &environment);

// Sets QT_QPA_PLATFORM by that choice; call before the application object is made.
void preferX11();

} // namespace SessionPlatform
