#include "LinuxPlatform.h"
#include "StandardErrorBox.h"
#include "UnitMain.h"

#include <QApplication>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

namespace {

bool displayAvailable()
{
    const QByteArray qpa = qgetenv("QT_QPA_PLATFORM");
    if (!qpa.isEmpty() && !qpa.startsWith("xcb") && !qpa.startsWith("wayland"))
        return true; // offscreen, vnc, ...: the user chose a platform without a display
    return !qgetenv("DISPLAY").isEmpty() || !qgetenv("WAYLAND_DISPLAY").isEmpty();
}

} // namespace

int main(int argc, char *argv[])
{
    if (!displayAvailable()) {
        std::fputs("FanRoomPoster: no display found (DISPLAY is not set); start it on a desktop session.\n", stderr);
        return 1;
    }
    QApplication application(argc, argv);
    const QString title = QStringLiteral("KIRAVOX ファンルーム書き込み");
    setApplicationTitle(title);

    LinuxPlatform platform(title);
    try {
        TFormMain formMain(platform);
        formMain.show();
        application.exec();
    } catch (const std::exception &error) {
        showStandardError(platform, nullptr, QString::fromLocal8Bit(error.what()));
    } catch (...) {
        showStandardError(platform, nullptr, QString());
    }
    return 0;
}
