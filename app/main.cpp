#include "AppIdentity.h"
#include "CommandLine.h"
#include "FileNaming.h"
#include "LinuxPlatform.h"
#include "QtJapanese.h"
#include "RunningCopy.h"
#include "ScheduleLock.h"
#include "SessionPlatform.h"
#include "StandardErrorBox.h"
#include "TerminationSignals.h"
#include "UnitMain.h"

#include <QApplication>
#include <QGuiApplication>

#include <cstdio>

namespace {

// The program types into and closes X11 windows, so it needs an X display (XWayland on a
// Wayland session). Asking first turns Qt's abort into one clear line.
bool displayAvailable()
{
    const QByteArray qpa = qgetenv("QT_QPA_PLATFORM");
    if (!qpa.isEmpty() && !qpa.startsWith("xcb"))
        return true; // the user chose another platform plugin (offscreen, vnc, ...)
    return X11Connection::canConnect();
}

} // namespace

int main(int argc, char *argv[])
{
    if (const int status = CommandLine::handle(argc, argv); status >= 0)
        return status;
    SessionPlatform::preferX11();
    if (!displayAvailable()) {
        std::fputs("FanRoomPoster: no X display found (DISPLAY is not set or does not answer); start it in a desktop "
                   "session.\n",
                   stderr);
        return 1;
    }
    QApplication application(argc, argv);
    QCoreApplication::setApplicationVersion(AppIdentity::version());
    QGuiApplication::setDesktopFileName(AppIdentity::desktopId());
    installQtJapanese(application);

    LinuxPlatform platform;
    // One copy per schedule file: a second one would post every entry again.
    const QString schedulePath
        = FileNaming::fileName(platform.executablePath(), platform.logonName(), QStringLiteral(".lst"), true);
    ScheduleLock lock(schedulePath);
    if (lock.acquire() == ScheduleLock::Result::HeldByAnotherCopy) {
        // The user most likely looks for the running window: bring it forward and end quietly.
        if (RunningCopy::bringForward(schedulePath))
            return 0;
        platform.showInformation(nullptr, AppIdentity::title(),
                                 QStringLiteral("このプログラムは同じファイルを使って既に動いています。"));
        return 1;
    }
    runHandler(platform, nullptr, [&] {
        TFormMain formMain(platform);
        // A termination signal or the end of the desktop session runs the close with nobody to ask.
        TerminationSignals termination;
        // A posting under way stops first, so its entry is not saved back into the schedule.
        QObject::connect(&termination, &TerminationSignals::terminationRequested, &formMain,
                         &TFormMain::closeUnattendedWhenIdle);
        QObject::connect(&application, &QGuiApplication::commitDataRequest, &formMain,
                         &TFormMain::closeUnattendedWhenIdle);
        QObject::connect(&formMain, &TFormMain::closedUnattended, &application, &QCoreApplication::quit);
        const RunningCopy::Answerer answerer(schedulePath, [&] {
            formMain.setWindowState(formMain.windowState() & ~Qt::WindowMinimized);
            formMain.show();
            formMain.raise();
            // As a pager asks: the desktop gives the focus even though no input came to us.
            platform.activateWindow(formMain.winId());
        });
        formMain.show();
        application.exec();
    });
    return 0;
}
