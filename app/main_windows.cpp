#include "AppIdentity.h"
#include "FileNaming.h"
#include "QtJapanese.h"
#include "ScheduleLock.h"
#include "SessionEnd.h"
#include "StandardErrorBox.h"
#include "UnitMain.h"
#include "WindowsPlatform.h"

#include <QApplication>

// The Windows program takes no arguments: a double click or a shortcut starts it as it is.
int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QCoreApplication::setApplicationVersion(AppIdentity::version());
    installQtJapanese(application);

    WindowsPlatform platform;
    // One copy per schedule file: a second one would post every entry again.
    const QString schedulePath
        = FileNaming::fileName(platform.executablePath(), platform.logonName(), QStringLiteral(".lst"), true);
    ScheduleLock lock(schedulePath);
    if (lock.acquire() == ScheduleLock::Result::HeldByAnotherCopy) {
        platform.showInformation(nullptr, AppIdentity::title(),
                                 QStringLiteral("このプログラムは同じファイルを使って既に動いています。"));
        return 1;
    }
    runHandler(platform, nullptr, [&] {
        TFormMain formMain(platform);
        platform.setTrayIcon(formMain.TrayIcon1);
        // Logging off or shutting down closes the program the way 終了 does, with nobody to ask,
        // inside the message that tells of it: Windows may end the process right after it.
        SessionEnd sessionEnd;
        QObject::connect(&sessionEnd, &SessionEnd::sessionEnding, &formMain, &TFormMain::closeUnattendedWhenIdle,
                         Qt::DirectConnection);
        QObject::connect(&formMain, &TFormMain::closedUnattended, &application, &QCoreApplication::quit);
        formMain.show();
        application.exec();
    });
    return 0;
}
