#include "SessionPlatform.h"

#include <QtGlobal>

namespace SessionPlatform {

QByteArray chooseQtPlatform(const Environment &environment)
{
    if (!environment.qtPlatform.isEmpty())
        return {};
    if (environment.display.isEmpty())
        return environment.waylandDisplay.isEmpty() ? QByteArray() : QByteArrayLiteral("wayland");
    const bool wayland = environment.sessionType == "wayland" || !environment.waylandDisplay.isEmpty();
    return wayland ? QByteArrayLiteral("xcb") : QByteArray();
}

void preferX11()
{
    const QByteArray choice = chooseQtPlatform(
        {qgetenv("QT_QPA_PLATFORM"), qgetenv("XDG_SESSION_TYPE"), qgetenv("WAYLAND_DISPLAY"), qgetenv("DISPLAY")});
    if (!choice.isEmpty())
        qputenv("QT_QPA_PLATFORM", choice);
}

} // namespace SessionPlatform
